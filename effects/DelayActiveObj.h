#pragma once
// Shows one child of an effect once delayTime seconds of frame time have passed since each enable.
#include "engine/scene/GameObject.h"

class DelayActiveObj : public engine::Component {
 public:
  engine::Ref<engine::GameObject> obj;
  float delayTime = 0;
  float waitTime = 0;
  bool isDone = false;
  bool isInit = false;

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void EnableStep();
  void AfterFrameStep();
};
