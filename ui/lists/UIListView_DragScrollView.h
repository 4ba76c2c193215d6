#pragma once
// The list entries' drag-to-scroll: disabling a recycled entry keeps the scroll view's press.
#include "engine/ui/UIScrollView.h"

class UIListView_DragScrollView : public engine::UIDragScrollView {
 public:
  void OnDisable() override {}
};
