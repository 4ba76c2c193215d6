#pragma once
// Clears the leftover particles of the active particle systems below it on every enable.
#include "engine/render/ParticleSystem.h"

class ParticleSystemTailingClear : public engine::Component {
 public:
  void OnEnable() override {
    for (auto* p : GetComponentsInChildren<engine::ParticleSystem>()) p->Clear(true);
  }
};
