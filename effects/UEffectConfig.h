#pragma once
// The life time an effect template states for itself, and the life-time computation of every effect
// player: the longest particle system (duration + start lifetime + start delay), legacy animation
// clip or animator state under an instance, never below 2 seconds.
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

class UEffectConfig : public engine::Component {
 public:
  float lifeTime = 0;

  // Scratch lists of the computation and of the players' pause and scale steps.
  static inline std::vector<engine::ParticleSystem*> help_ParticleSystem;
  static inline std::vector<engine::Animation*> help_Animation;
  static inline std::vector<engine::Animator*> help_Animator;

  static float CalculateEffectLifeTime(engine::GameObject* obj);

 private:
  void CalculateLifeTime() { lifeTime = CalculateEffectLifeTime(gameObject()); }
};
