#include "ui/ZulnExpand.h"

#include <cmath>

#include "engine/ui/UIPanel.h"

void ZulnExpand::IdentityTransform(engine::GameObject* obj) {
  if (obj) obj->transform()->ResetLocal();
}

float ZulnExpand::GetDragAmount(engine::UIScrollView* scrollView) {
  if (!scrollView || !scrollView->panel()) return 0;
  const engine::Bounds& b = scrollView->bounds();
  if (b.min.x == b.max.x || b.min.y == b.max.y) return 0;
  engine::UIPanel::Region clip = scrollView->panel()->finalClipRegion();
  engine::Vector3 p = scrollView->transform()->localPosition;
  auto share = [](float pos, float lo, float hi, float half) {
    float range = std::fabs((hi - half) - (lo + half));
    return range > 0 ? std::fabs(pos - (lo + half)) / range : 0.0f;
  };
  if (scrollView->canMoveHorizontally()) return share(p.x, b.min.x, b.max.x, clip.width * 0.5f);
  if (scrollView->canMoveVertically()) return share(p.y, b.min.y, b.max.y, clip.height * 0.5f);
  return 0;
}
