/*
 * Collects the children and writes their local positions cell by cell, on start and again on the
 * first Update after `repositionNow` is set.
 */
#include "engine/ui/UIGrid.h"

namespace engine {

std::vector<Transform*> UIGrid::GetChildList() const {
  std::vector<Transform*> out;
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* c = t->GetChild(i);
    if (hideInactive && !c->gameObject()->activeSelf()) continue;
    out.push_back(c);
  }
  return out;
}

void UIGrid::Reposition() {
  repositionNow = false;
  ResetPosition(GetChildList());
}

void UIGrid::Start() { Reposition(); }

void UIGrid::Update() {
  if (repositionNow) Reposition();
}

void UIGrid::ResetPosition(const std::vector<Transform*>& list) {
  repositionNow = false;
  int x = 0, y = 0;
  for (Transform* t : list) {
    Vector3 p = t->localPosition;
    if (arrangement == Arrangement::Horizontal)
      t->localPosition = {cellWidth * x, -cellHeight * y, p.z};
    else
      t->localPosition = {cellWidth * y, -cellHeight * x, p.z};
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
}

}  // namespace engine
