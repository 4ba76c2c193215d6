/*
 * Add looks the root up once and shares it with the scalers it attaches; Start then does the
 * scaling, and searches for a root itself when none was handed over.
 */
#include "effects/UIParticleScale.h"

void UIParticleScale::Add(engine::GameObject* obj) {
  if (!obj) return;
  engine::Ref<engine::UIRoot> root(obj->GetComponentInParent<engine::UIRoot>(true));
  for (engine::ParticleSystem* ps : obj->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    UIParticleScale* s = ps->gameObject()->AddComponent<UIParticleScale>();
    s->uiroot = root;
  }
}

void UIParticleScale::Start() {
  engine::ParticleSystem* ps = gameObject()->GetComponent<engine::ParticleSystem>();
  particleSystem = engine::Ref<engine::ParticleSystem>(ps);
  if (!ps) return;
  startSize = ps->startSize;
  if (!uiroot) uiroot = engine::Ref<engine::UIRoot>(gameObject()->GetComponentInParent<engine::UIRoot>(true));
  if (!uiroot || uiroot->activeHeight() <= 0) return;
  // With height 640 and an active height of 1280 the factor is 0.5, so a start size of 4 becomes
  // 2; startSize keeps the unscaled 4.
  ps->startSize = height / static_cast<float>(uiroot->activeHeight()) * startSize;
}
