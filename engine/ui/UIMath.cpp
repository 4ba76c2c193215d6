/*
 * Grows a box around widget corners by walking a transform subtree depth first, taking each corner
 * into the reference transform's space before adding it.
 */
#include "engine/ui/UIMath.h"

#include <algorithm>

#include "engine/ui/UIWidget.h"

namespace engine {

void Bounds::Encapsulate(Vector3 p) {
  // The first point sets both ends, so the initial zeros never count: a lone x of 5 gives 5 to 5,
  // not 0 to 5.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

namespace {
void WalkBounds(const Transform* relativeTo, const Transform* t, bool considerInactive, bool considerChildren, Bounds& b) {
  GameObject* go = t->gameObject();
  // An inactive object ends the walk for its whole subtree, while a disabled widget below is
  // skipped alone.
  if (!considerInactive && !go->activeSelf()) return;
  for (UIWidget* w : go->GetComponents<UIWidget>()) {
    if (!considerInactive && !w->enabled()) continue;
    Vector3 c[4];
    w->GetWorldCorners(c);
    for (auto& p : c) b.Encapsulate(relativeTo->InverseTransformPoint(p));
  }
  if (!considerChildren) return;
  for (const Transform* child : t->children()) WalkBounds(relativeTo, child, considerInactive, true, b);
}
}  // namespace

Bounds UIMath::CalculateRelativeWidgetBounds(const Transform* relativeTo, const Transform* content,
                                             bool considerInactive, bool considerChildren) {
  Bounds b;
  if (!relativeTo || !content) return b;
  WalkBounds(relativeTo, content, considerInactive, considerChildren, b);
  if (b.empty) b.min = b.max = Vector3::zero();
  return b;
}

}  // namespace engine
