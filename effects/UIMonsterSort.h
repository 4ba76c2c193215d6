#pragma once
// Holds the render queue of a monster skeleton's material and applies it again whenever the
// skeletal runtime replaces the model's materials.
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

class UIMonsterSort : public engine::Component {
 public:
  // Finds the skeleton below and its mesh renderer; its materials-changed callback becomes
  // ResetRenderQueue (replacing any earlier one).
  void Init();
  // Holds rq and sets it on the mesh's shared material (only holds it without one).
  void SetRenderQueue(int rq);
  void ResetRenderQueue();
  int renderQ() const { return _renderQ; }

 private:
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::SkeletonAnimation> _spine;
  int _renderQ = 0;
};
