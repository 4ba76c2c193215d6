#pragma once
// Fits the engine's canvas scaler on its object: match the height when the screen is at least as
// wide as the reference resolution, else the width.
#include "engine/scene/GameObject.h"

class UIMatchUtil_Kivo : public engine::Component {
 public:
  void Apply();
  void Awake() override { Apply(); }
};
