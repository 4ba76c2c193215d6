#pragma once
// Keeps a monster skeleton's material on an explicit render queue: Init finds the skeleton player
// below it and its mesh renderer and re-applies the queue whenever the skeleton's materials change.
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

class UIMonsterSort : public engine::Component {
 public:
  ~UIMonsterSort() override;
  void Init();
  // Stores rq and sets it on the mesh's shared material.
  void SetRenderQueue(int rq);
  int renderQueue() const { return rq_; }

 private:
  void Apply();
  engine::Ref<engine::SkeletonAnimation> skeleton_;
  engine::Ref<engine::MeshRenderer> mesh_;
  int handler_ = 0;
  int rq_ = 0;
  bool hasQueue_ = false;
};
