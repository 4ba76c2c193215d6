#include "effects/UIMonsterSort.h"

UIMonsterSort::~UIMonsterSort() {
  if (skeleton_ && handler_) skeleton_->RemoveMaterialsChanged(handler_);
}

void UIMonsterSort::Init() {
  if (skeleton_ && handler_) skeleton_->RemoveMaterialsChanged(handler_);
  handler_ = 0;
  skeleton_ = GetComponentInChildren<engine::SkeletonAnimation>(true);
  mesh_ = skeleton_ ? skeleton_->GetComponent<engine::MeshRenderer>() : nullptr;
  if (skeleton_) {
    engine::Ref<UIMonsterSort> self(this);
    handler_ = skeleton_->AddMaterialsChanged([self] {
      if (self) self->Apply();
    });
  }
  Apply();
}

void UIMonsterSort::SetRenderQueue(int rq) {
  rq_ = rq;
  hasQueue_ = true;
  Apply();
}

void UIMonsterSort::Apply() {
  if (!hasQueue_ || !mesh_) return;
  if (auto m = mesh_->sharedMaterial()) m->renderQueue = rq_;
}
