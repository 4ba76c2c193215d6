/*
 * Stores a queue and writes it to the skeleton mesh's shared material. Init must run first, since
 * without a mesh renderer the queue is merely stored.
 */
#include "effects/UIMonsterSort.h"

void UIMonsterSort::Init() {
  _spine = GetComponentInChildren<engine::SkeletonAnimation>();
  _meshRenderer = _spine ? _spine->GetComponent<engine::MeshRenderer>() : nullptr;
  if (engine::SkeletonAnimation* s = _spine.get()) {
    // The skeleton may outlive this component, so the callback checks a Ref.
    engine::Ref<UIMonsterSort> self(this);
    s->SetMaterialsChanged([self] {
      if (self) self->ResetRenderQueue();
    });
  }
}

void UIMonsterSort::SetRenderQueue(int rq) {
  _renderQ = rq;
  ResetRenderQueue();
}

void UIMonsterSort::ResetRenderQueue() {
  if (engine::MeshRenderer* r = _meshRenderer.get())
    if (auto m = r->sharedMaterial()) m->renderQueue = _renderQ;
}
