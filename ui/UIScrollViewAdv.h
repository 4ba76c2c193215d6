#pragma once
// A scroll view that pins content shorter than its view to the top and narrower content to the
// left, where the toolkit's scroll view would centre or bottom-align it.
#include "engine/ui/UIScrollView.h"

class UIScrollViewAdv : public engine::UIScrollView {
 public:
  bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true) override;
};
