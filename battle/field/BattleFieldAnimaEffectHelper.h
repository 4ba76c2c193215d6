#pragma once
// Plays an animation state of the animator on its object on demand, from the state's start.
#include <cstdint>
#include <string>

#include "engine/render/Animator.h"

class BattleFieldAnimaEffectHelper : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  uint32_t _timerId = 0;

  // Activates the object and plays stateName on layer 0 from its start.
  void Play(const std::string& stateName);

  void Awake() override { animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>()); }
};
