#pragma once
// Makes a replayed effect look like a first play: on every enable its trails start empty and its
// skeletal animations restart from the set-up pose.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

class FxReplayHelp : public engine::Component {
 public:
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
  std::vector<engine::Ref<engine::SkeletonAnimation>> skeletons;
  bool isInit = false;

  void Awake() override;
  void OnEnable() override;
};
