#pragma once
// Sets the render queue of every renderer below it (on their own materials) to a panel's starting
// queue + depth, or to depth without a panel, after each frame's updates.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIPanel.h"

class UIDepthSet : public engine::Component {
 public:
  static inline std::vector<engine::Renderer*> rendererList;
  int depth = 0;
  engine::Ref<engine::UIPanel> uiPanel;
  int curDepth = 0;
  bool isInvalidate = false;

  void Invalidate() { isInvalidate = true; }
  void LateUpdate() override;
};
