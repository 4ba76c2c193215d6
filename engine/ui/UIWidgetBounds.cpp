// Widget corners in world space and visibility inside the panel's clip region.
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace engine {

void UIWidget::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Transform* t = transform();
  for (int i = 0; i < 4; ++i) out[i] = t->TransformPoint(out[i]);
}

bool UIWidget::isVisible() const {
  if (color.a <= 0 || !gameObject()->activeInHierarchy()) return false;
  UIPanel* p = panel();
  if (!p) return true;
  Vector3 c[4];
  GetWorldCorners(c);
  return p->IsVisible(c);
}

}  // namespace engine
