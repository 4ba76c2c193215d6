/*
 * Computes how long an effect lasts as the longest of its parts, with 2 seconds as the floor and
 * as the answer for a null object.
 */
#include "effects/UEffectConfig.h"

#include <algorithm>

float UEffectConfig::CalculateEffectLifeTime(engine::GameObject* obj) {
  if (!obj) return 2.0f;
  float t = 0;
  help_ParticleSystem = obj->GetComponentsInChildren<engine::ParticleSystem>(true);
  // For example, duration 1, lifetime 2 and delay 0.5 give 3.5.
  for (auto* p : help_ParticleSystem) t = std::max(t, p->duration + p->startLifetime + p->startDelay);
  help_Animation = obj->GetComponentsInChildren<engine::Animation>(true);
  for (auto* a : help_Animation)
    if (a->clip) t = std::max(t, a->clip->length);
  help_Animator = obj->GetComponentsInChildren<engine::Animator>(true);
  for (auto* a : help_Animator) t = std::max(t, a->GetCurrentAnimatorStateInfo(0).length);
  // The lists are shared statics, so they are emptied to keep no pointers to the instance's
  // components.
  help_ParticleSystem.clear();
  help_Animation.clear();
  help_Animator.clear();
  return std::max(t, 2.0f);
}
