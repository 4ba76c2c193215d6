/*
 * Computes the offset that brings content back into the clip region, replaces it per axis for
 * content smaller than the view, then applies it at once or through a spring.
 */
#include "ui/UIScrollViewAdv.h"

#include <cmath>

#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIPanel.h"

bool UIScrollViewAdv::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  engine::UIPanel* p = panel();
  if (!p) return false;
  const engine::Bounds& b = bounds();
  engine::Vector3 c = p->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
  if (!(b.min == b.max)) {
    engine::UIPanel::Region clip = p->finalClipRegion();
    // The content's left edge plus half the view: with min.x 10 and width 200, left is 110, so a
    // clip centre at 0 gives c.x -110 and puts the edge at -100.
    float left = b.min.x + clip.width * 0.5f;
    float top = b.max.y - clip.height * 0.5f;
    if (p->clipping == engine::UIPanel::Clipping::SoftClip) {
      left -= p->clipSoftness.x;
      top += p->clipSoftness.y;
    }
    if (b.max.y - b.min.y < clip.height) c.y = clip.y - top;
    if (b.max.x - b.min.x < clip.width) c.x = clip.x - left;
  }
  if (!horizontal) c.x = 0;
  if (!vertical) c.y = 0;
  // Offsets up to about 0.3 units count as in place: nothing moves and the result is false.
  if (c.sqrMagnitude() <= 0.1f) return false;
  if (instant || dragEffect != DragEffect::MomentumAndSpring) {
    MoveRelative(c);
    if (std::fabs(c.x) > 0.01f) currentMomentum.x = 0;
    if (std::fabs(c.y) > 0.01f) currentMomentum.y = 0;
  } else {
    engine::Vector3 to = transform()->localPosition + c;
    to.x = std::rint(to.x);
    to.y = std::rint(to.y);
    engine::SpringPanel::Begin(gameObject(), to, 8);
  }
  return true;
}
