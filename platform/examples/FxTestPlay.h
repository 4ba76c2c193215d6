#pragma once
// Plays effect templates at their start times after it is enabled, each destroyed after its life
// time; its object deactivates itself once all have played.
#include <vector>

#include "engine/scene/GameObject.h"

class FxTestPlay : public engine::Component {
 public:
  struct FxTestPlayItem {
    engine::Ref<engine::GameObject> prefab;
    float startTime = 0;
  };
  std::vector<FxTestPlayItem> items;
  // The items still to play, by start time.
  std::vector<FxTestPlayItem> tmpItems;
  // Real time at the start.
  float time = 0;

  void OnEnable() override;
  void Update() override;

 private:
  void Play(const FxTestPlayItem& item);
};
