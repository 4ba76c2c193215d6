#pragma once
// The shorter second entry: no loading screen. It runs the update road of UpdateResManager, then
// creates the main view and starts the start-up load, whose completion sends "START_UP".
#include "engine/scene/Component.h"

class MainApp : public engine::Component {
 public:
  void Start() override;

 private:
  void OnUpdateComplete();
};
