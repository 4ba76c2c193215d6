/*
 * Recycles a fixed set of children along the scroll axis. Start hooks the panel's clip moves, each
 * move runs WrapContent, and OnDestroy unhooks them.
 */
#include "engine/ui/UIWrapContent.h"

#include <cmath>

#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"

namespace engine {

void UIWrapContent::Start() {
  panel_ = Ref<UIPanel>(GetComponentInParent<UIPanel>());
  scroll_ = Ref<UIScrollView>(GetComponentInParent<UIScrollView>());
  if (panel_) panel_->AddClipMove([this](UIPanel*) { WrapContent(); }, this);
}

void UIWrapContent::OnDestroy() {
  // The registered lambda captures a raw this, so removal repeats until no registration under this
  // key is left.
  if (panel_)
    while (panel_->RemoveClipMove(this)) {
    }
}

void UIWrapContent::WrapContent() {
  if (!panel_ || !scroll_ || itemSize <= 0) return;
  Transform* t = transform();
  int n = t->childCount();
  if (n == 0) return;
  bool vertical = scroll_->movement == UIScrollView::Movement::Vertical;
  // Half the strip's length: 5 children of 100 give 250, so a child at d = -260 shifts by 500 to
  // 240.
  float extents = static_cast<float>(itemSize) * n * 0.5f;
  Vector3 c[4];
  panel_->GetWorldCorners(c);
  Vector3 centre = t->InverseTransformPoint(Vector3::Lerp(c[0], c[2], 0.5f));
  for (int i = 0; i < n; ++i) {
    Transform* child = t->GetChild(i);
    Vector3 pos = child->localPosition;
    float d = vertical ? pos.y - centre.y : pos.x - centre.x;
    float shift = 0;
    while (d + shift < -extents) shift += extents * 2;
    while (d + shift > extents) shift -= extents * 2;
    // Children that stay put get no callback, so the first fill is not done here.
    if (shift == 0) continue;
    (vertical ? pos.y : pos.x) += shift;
    child->localPosition = pos;
    // Uses the shifted position: y = -300 with itemSize 100 gives 3.
    int real = vertical ? static_cast<int>(std::lround(-pos.y / itemSize)) : static_cast<int>(std::lround(pos.x / itemSize));
    if (onInitializeItem) onInitializeItem(child->gameObject(), i, real);
  }
}

}  // namespace engine
