/*
 * Derives a widget's local rectangle from its pivot and size, and finds its panel through a cache
 * checked against global counters. The local origin sits on the pivot, so changing the pivot moves
 * the corners, not the transform.
 */
#include "engine/ui/UIWidget.h"

#include "engine/ui/UIPanel.h"

namespace engine {

Vector2 UIWidget::pivotOffset() const {
  switch (pivot) {
    case Pivot::TopLeft: return {0, 1};
    case Pivot::Top: return {0.5f, 1};
    case Pivot::TopRight: return {1, 1};
    case Pivot::Left: return {0, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1, 0.5f};
    case Pivot::BottomLeft: return {0, 0};
    case Pivot::Bottom: return {0.5f, 0};
    case Pivot::BottomRight: return {1, 0};
  }
  return {0.5f, 0.5f};
}

void UIWidget::GetLocalCorners(Vector3 out[4]) const {
  Vector2 p = pivotOffset();
  // With width 100 and pivot Right, x0 is -100 and x1 is 0.
  float x0 = -p.x * static_cast<float>(width);
  float y0 = -p.y * static_cast<float>(height);
  float x1 = x0 + static_cast<float>(width);
  float y1 = y0 + static_cast<float>(height);
  out[0] = {x0, y0, 0};
  out[1] = {x0, y1, 0};
  out[2] = {x1, y1, 0};
  out[3] = {x1, y0, 0};
}

void UIWidget::SetAnchor(Transform* target) {
  for (AnchorPoint* a : {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor}) *a = {Ref<Transform>(target), 0, 0};
  // Must follow the loop, which resets every side's relative to 0.
  rightAnchor.relative = topAnchor.relative = 1;
}

UIPanel* UIWidget::panel() const {
  // The cached pointer is raw, so the counters must be compared before it is returned, or a
  // destroyed panel could be handed out. A null result is cached too.
  if (panelHierarchy_ != detail::hierarchyGeneration || panelDestruction_ != detail::destructionGeneration ||
      panelAdded_ != UIPanel::created()) {
    panel_ = GetComponentInParent<UIPanel>(true);
    panelHierarchy_ = detail::hierarchyGeneration;
    panelDestruction_ = detail::destructionGeneration;
    panelAdded_ = UIPanel::created();
  }
  return panel_;
}

bool UIWidget::isDrawn() const {
  return gameObject() && gameObject()->activeInHierarchy() && enabled() && color.a > 0;
}

}  // namespace engine
