#pragma once
// Re-bases the depths of every panel below a container once, when it starts.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIPanel.h"

class UIPanelDepthAllChild : public engine::Component {
 public:
  engine::Ref<engine::Transform> container;
  int depth = 0;
  static inline std::vector<engine::UIPanel*> helpList;

  // The first panel under the transform (inactive ones included) gets depth, the others keep
  // their distance to it; the global panel list is re-sorted once.
  static void ChangeDepth(engine::Transform* transform, int depth);

  void Start() override;
};
