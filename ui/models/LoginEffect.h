#pragma once
// The login screen's skeletal effect: "In" once when it starts, then "Loop" after every completion.
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

class LoginEffect : public engine::Component {
 public:
  engine::Ref<engine::GameObject> effectRoot;
  engine::Ref<engine::SkeletonAnimation> spine;

  void PlayAnimation(const std::string& name, bool isLoop);

  void Start() override;
};
