// The panel's clip region, its scrolling and the constraint of content inside it.
#include "engine/ui/UIPanel.h"

#include <algorithm>

namespace engine {

UIPanel::Region UIPanel::finalClipRegion() const {
  Region r = baseClipRegion;
  r.x += clipOffset_.x;
  r.y += clipOffset_.y;
  return r;
}

void UIPanel::GetLocalCorners(Vector3 out[4]) const {
  Region r = finalClipRegion();
  float x0 = r.x - r.width * 0.5f, x1 = r.x + r.width * 0.5f;
  float y0 = r.y - r.height * 0.5f, y1 = r.y + r.height * 0.5f;
  out[0] = {x0, y0, 0};
  out[1] = {x0, y1, 0};
  out[2] = {x1, y1, 0};
  out[3] = {x1, y0, 0};
}

void UIPanel::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Transform* t = transform();
  for (int i = 0; i < 4; ++i) out[i] = t->TransformPoint(out[i]);
}

void UIPanel::FireClipMove() {
  if (onClipMove) onClipMove(this);
}

// The offset moves against the position, so in an unscaled, unrotated panel the clip region stays
// put while the content scrolls: moving x by 10 takes the offset from 0 to -10. Handlers run last
// and see both values updated.
void UIPanel::MoveBy(Vector3 d) {
  transform()->localPosition += d;
  clipOffset_.x -= d.x;
  clipOffset_.y -= d.y;
  FireClipMove();
}

namespace {
// One axis of the constraint: the box [lo, hi] inside the area [alo, ahi].
float Constrain(float lo, float hi, float alo, float ahi) {
  float content = hi - lo, area = ahi - alo;
  // Widening the area by the excess lets a larger box slide without uncovering the region. For
  // area 0 to 100 and box 20 to 170, the area becomes -50 to 150 and the result is -20, which puts
  // the box at 0 to 150.
  if (content > area) {
    float diff = content - area;
    alo -= diff;
    ahi += diff;
  }
  float off = 0;
  if (lo < alo) off += alo - lo;
  if (hi > ahi) off -= hi - ahi;
  return off;
}
}  // namespace

Vector3 UIPanel::CalculateConstrainOffset(Vector2 min, Vector2 max) const {
  Region r = finalClipRegion();
  float ax0 = r.x - r.width * 0.5f, ax1 = r.x + r.width * 0.5f;
  float ay0 = r.y - r.height * 0.5f, ay1 = r.y + r.height * 0.5f;
  // The softness comes off both sides, so the area narrows by twice its value.
  if (clipping == Clipping::SoftClip) {
    ax0 += clipSoftness.x;
    ax1 -= clipSoftness.x;
    ay0 += clipSoftness.y;
    ay1 -= clipSoftness.y;
  }
  return {Constrain(min.x, max.x, ax0, ax1), Constrain(min.y, max.y, ay0, ay1), 0};
}

bool UIPanel::IsVisible(const Vector3 worldCorners[4]) const {
  // ConstrainButDontClip goes on to the overlap test, although hasClipping is false for it.
  if (clipping == Clipping::None) return true;
  Vector3 c[4];
  GetWorldCorners(c);
  // Taking the smaller and larger of opposite corners keeps the bounds ordered when a negative
  // scale mirrors the panel.
  float minX = std::min(c[0].x, c[2].x), maxX = std::max(c[0].x, c[2].x);
  float minY = std::min(c[0].y, c[2].y), maxY = std::max(c[0].y, c[2].y);
  float wx0 = worldCorners[0].x, wx1 = worldCorners[0].x, wy0 = worldCorners[0].y, wy1 = worldCorners[0].y;
  for (int i = 1; i < 4; ++i) {
    wx0 = std::min(wx0, worldCorners[i].x);
    wx1 = std::max(wx1, worldCorners[i].x);
    wy0 = std::min(wy0, worldCorners[i].y);
    wy1 = std::max(wy1, worldCorners[i].y);
  }
  // The comparisons are strict, so a rectangle that only touches the region's edge is not visible.
  return wx1 > minX && wx0 < maxX && wy1 > minY && wy0 < maxY;
}

}  // namespace engine
