#pragma once
// Transform helpers of interface objects.
#include "engine/scene/GameObject.h"
#include "engine/ui/UIScrollView.h"

class ZulnExpand {
 public:
  // Local position zero, rotation none, scale one; nothing for none.
  static void IdentityTransform(engine::GameObject* obj);
  // The scroll view's relative position along its first movable axis; 0 for flat content, for
  // content exactly as large as the view and for none.
  static float GetDragAmount(engine::UIScrollView* scrollView);
};
