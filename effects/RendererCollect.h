#pragma once
// Collects every renderer of its object and below, inactive ones included.
#include <vector>

#include "engine/render/Renderer.h"

class RendererCollect : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Renderer>> renderList;
  void ColloctAll() {
    renderList.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) renderList.emplace_back(r);
  }
};
