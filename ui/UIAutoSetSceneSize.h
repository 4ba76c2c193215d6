#pragma once
// Sizes its widget to the screen in interface units: stretched to it, or scaled uniformly to
// cover it plus a padding on every side.
#include "engine/scene/GameObject.h"

class UIAutoSetSceneSize : public engine::Component {
 public:
  bool stretch = false;
  int padding = 0;

  void Execute();
  void Awake() override { Execute(); }
};
