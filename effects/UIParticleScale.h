#pragma once
// Scales a particle system's start size once, at its first frame, by the reference height over
// the interface root's active height.
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UIRoot.h"

class UIParticleScale : public engine::Component {
 public:
  float startSize = 0;
  engine::Ref<engine::ParticleSystem> particleSystem;
  float height = 640;
  engine::Ref<engine::UIRoot> uiroot;

  // Every particle system under obj (inactive ones included) gets a scaler with the root at or
  // above obj.
  static void Add(engine::GameObject* obj);

  void Start() override;
};
