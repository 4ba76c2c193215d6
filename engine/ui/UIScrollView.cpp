/*
 * Turns presses and drag deltas into moves of the panel. Press opens a gesture, Drag moves the
 * content and builds up momentum, and LateUpdate spends that momentum once the press has ended.
 * RestrictWithinBounds brings content back inside, by a spring or at once. The content bounds are
 * cached, so code that must see changed content clears mCalculatedBounds before it asks for them.
 * UIDragScrollView passes the messages of its own object on to a view.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Time.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIPanel.h"

namespace engine {

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

UIPanel* UIScrollView::panel() const { return GetComponent<UIPanel>(); }

const Bounds& UIScrollView::bounds() {
  // The bounds are relative to this transform, so scrolling the panel leaves them valid; adding,
  // removing or resizing content does not.
  if (!mCalculatedBounds) {
    mCalculatedBounds = true;
    mBounds = UIMath::CalculateRelativeWidgetBounds(transform(), transform());
  }
  return mBounds;
}

bool UIScrollView::canMoveHorizontally() const {
  return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.x != 0);
}

bool UIScrollView::canMoveVertically() const {
  return movement == Movement::Vertical || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.y != 0);
}

bool UIScrollView::shouldMoveHorizontally() {
  UIPanel* p = panel();
  // Without a panel, or with the option off, the axis counts as movable whatever the content's
  // size.
  if (!disableDragIfFits || !p) return true;
  float view = p->finalClipRegion().width;
  // The soft edge takes its share from both sides: a 300 wide clip with a softness of 10 shows
  // 280, so content 290 wide can still scroll.
  if (p->clipping == UIPanel::Clipping::SoftClip) view -= p->clipSoftness.x * 2;
  return bounds().size().x > view;
}

bool UIScrollView::shouldMoveVertically() {
  UIPanel* p = panel();
  if (!disableDragIfFits || !p) return true;
  float view = p->finalClipRegion().height;
  if (p->clipping == UIPanel::Clipping::SoftClip) view -= p->clipSoftness.y * 2;
  return bounds().size().y > view;
}

bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  UIPanel* p = panel();
  if (!p) return false;
  const Bounds& b = bounds();
  Vector3 c = p->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
  if (!horizontal) c.x = 0;
  if (!vertical) c.y = 0;
  // The limit is on the squared length, so corrections up to about 0.32 units are ignored: 0.3
  // gives 0.09 and stays, 0.4 gives 0.16 and moves.
  if (c.sqrMagnitude() <= 0.1f) return false;
  if (!instant && dragEffect == DragEffect::MomentumAndSpring) {
    // The spring takes a target position, not an offset, so the correction is added to the current
    // local position.
    SpringPanel::Begin(gameObject(), transform()->localPosition + c, 8);
  } else {
    MoveRelative(c);
    // Only a corrected axis loses its momentum; the other one can go on gliding.
    if (std::fabs(c.x) > 0.01f) currentMomentum.x = 0;
    if (std::fabs(c.y) > 0.01f) currentMomentum.y = 0;
  }
  return true;
}

void UIScrollView::DisableSpring() {
  if (auto* sp = GetComponent<SpringPanel>()) sp->SetEnabled(false);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds) {
  UIPanel* p = panel();
  if (!p || (!horizontalScrollBar && !verticalScrollBar)) return;
  if (recalculateBounds) mCalculatedBounds = false;
  const Bounds& b = bounds();
  UIPanel::Region clip = p->finalClipRegion();
  // Finds the hidden share on each side of the view. Content from 0 to 1000 with a view of 400
  // centred at 300 shows 100 to 500, so 0.1 is hidden before it and 0.5 after: the handle size is
  // 0.4 and the value 0.1 / 0.6 = 0.167.
  auto apply = [&](UIScrollBar* bar, float bmin, float bmax, float centre, float view, float soft, bool inverted) {
    if (!bar || bmax <= bmin) return;
    if (p->clipping == UIPanel::Clipping::SoftClip) view -= soft * 2;
    float viewMin = centre - view * 0.5f, viewMax = centre + view * 0.5f;
    float size = bmax - bmin;
    float hiddenMin = Clamp01((viewMin - bmin) / size);
    float hiddenMax = Clamp01((bmax - viewMax) / size);
    float hidden = hiddenMin + hiddenMax;
    if (autoScrollSize) bar->barSize = 1 - hidden;
    float share = inverted ? hiddenMax : hiddenMin;
    // Writing the field directly keeps the bar's change list from running for moves that start in
    // the view. When almost nothing is hidden the value is 0, which also avoids dividing by zero.
    bar->value = hidden > 0.001f ? share / hidden : 0;
  };
  apply(horizontalScrollBar.get(), b.min.x, b.max.x, clip.x, clip.width, p->clipSoftness.x, false);
  // Inverted because y grows upwards while a bar value of 0 means the top.
  apply(verticalScrollBar.get(), b.min.y, b.max.y, clip.y, clip.height, p->clipSoftness.y, true);
}

void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  UIPanel* p = panel();
  if (!p) return;
  DisableSpring();
  const Bounds& b = bounds();
  // Content with no extent on either axis gives no range to scroll through; a running spring has
  // been stopped all the same.
  if (b.min.x == b.max.x || b.min.y == b.max.y) return;
  UIPanel::Region clip = p->finalClipRegion();
  float hx = clip.width * 0.5f, hy = clip.height * 0.5f;
  // These are the limits for the centre of the clip, not for its edges. Content from 0 to 1000
  // with a 400 wide clip gives 200 to 800, so x = 0.25 asks for a centre of 350.
  float left = b.min.x + hx, right = b.max.x - hx;
  float bottom = b.min.y + hy, top = b.max.y - hy;
  // The softness widens the range at both ends, so the outermost content can be scrolled clear of
  // the faded border.
  if (p->clipping == UIPanel::Clipping::SoftClip) {
    left -= p->clipSoftness.x;
    right += p->clipSoftness.x;
    bottom -= p->clipSoftness.y;
    top += p->clipSoftness.y;
  }
  float ox = Lerp(left, right, x), oy = Lerp(top, bottom, y);
  Vector3 d;
  // The panel moves against the clip's wanted travel: going from a centre of 200 to 350 needs a
  // move of -150.
  if (canMoveHorizontally()) d.x = clip.x - ox;
  if (canMoveVertically()) d.y = clip.y - oy;
  p->MoveBy(d);
  if (updateScrollbars) UpdateScrollbars(false);
}

void UIScrollView::ResetPosition() {
  mCalculatedBounds = false;
  // The bars are left out here because the next call updates them from freshly computed bounds.
  SetDragAmount(0, 0, false);
  UpdateScrollbars(true);
}

void UIScrollView::UpdatePosition() {
  mCalculatedBounds = false;
  // Content held by a press is not pulled back; the release does that.
  if (restrictWithinPanel && !mPressed) RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
  UpdateScrollbars(true);
}

void UIScrollView::MoveRelative(Vector3 relative) {
  UIPanel* p = panel();
  if (!p) {
    transform()->localPosition += relative;
    return;
  }
  p->MoveBy(relative);
  // The cached bounds still hold after a pure move, so they are not recomputed on every step.
  UpdateScrollbars(false);
}

void UIScrollView::MoveAbsolute(Vector3 absolute) {
  Transform* t = transform();
  // Converting the world origin as well and subtracting it cancels the translation, leaving the
  // move with only rotation and scale applied.
  Vector3 a = t->InverseTransformPoint(absolute);
  Vector3 b = t->InverseTransformPoint(Vector3::zero());
  MoveRelative(a - b);
}

void UIScrollView::Press(bool pressed) {
  if (pressed) {
    mPressed = true;
    mDragStarted = false;
    // A new press catches the content: both the glide and the spring stop.
    currentMomentum = Vector3::zero();
    DisableSpring();
    mLastPos = transform()->localPosition;
    return;
  }
  // A release without a press is ignored, so a repeated release cannot restrict again or report a
  // second drag end.
  if (!mPressed) return;
  mPressed = false;
  if (dragEffect == DragEffect::None) currentMomentum = Vector3::zero();
  UIPanel* p = panel();
  // With plain Momentum the call is not instant, yet RestrictWithinBounds still moves at once,
  // because only MomentumAndSpring uses the spring.
  if (restrictWithinPanel && p && p->clipping != UIPanel::Clipping::None)
    RestrictWithinBounds(dragEffect == DragEffect::None, canMoveHorizontally(), canMoveVertically());
  if (mDragStarted) {
    // Cleared before the callback, so a handler sees isDragging() as false.
    mDragStarted = false;
    if (onDragFinished) onDragFinished();
  }
}

void UIScrollView::Drag(Vector2 delta) {
  if (!mPressed || !isActiveAndEnabled()) return;
  // The drag starts with the first delta rather than with the press, so a plain tap raises neither
  // drag event.
  if (!mDragStarted) {
    mDragStarted = true;
    if (onDragStarted) onDragStarted();
    if (!mPressed) return;  // a handler ended the press
  }
  mLastDelta = delta;
  Vector3 offset;
  switch (movement) {
    case Movement::Horizontal: offset = {delta.x, 0, 0}; break;
    case Movement::Vertical: offset = {0, delta.y, 0}; break;
    case Movement::Unrestricted: offset = {delta.x, delta.y, 0}; break;
    case Movement::Custom: offset = {delta.x * customMovement.x, delta.y * customMovement.y, 0}; break;
  }
  if (!shouldMoveHorizontally()) offset.x = 0;
  if (!shouldMoveVertically()) offset.y = 0;
  UIPanel* p = panel();
  if (iOSDragEmulation && dragEffect == DragEffect::MomentumAndSpring && p) {
    const Bounds& b = bounds();
    // A nonzero correction means the content is already past an edge on that axis, and that axis
    // then moves at half speed.
    Vector3 c = p->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
    if (std::fabs(c.x) > 0.01f) offset.x *= 0.5f;
    if (std::fabs(c.y) > 0.01f) offset.y *= 0.5f;
  }
  if (dragEffect != DragEffect::None) {
    // Each step adds 0.67 of the scaled offset to the momentum. With momentumAmount 35, a drag of
    // 10 units adds 10 x 0.35 x 0.67 = 2.345.
    Vector3 target = currentMomentum + offset * (0.01f * momentumAmount);
    currentMomentum = currentMomentum + (target - currentMomentum) * 0.67f;
  }
  MoveRelative(offset);
  mLastPos = transform()->localPosition;
  if (restrictWithinPanel && constrainOnDrag && p && p->clipping != UIPanel::Clipping::None) {
    mCalculatedBounds = false;
    RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
  }
}

void UIScrollView::Start() { UpdateScrollbars(true); }

void UIScrollView::OnEnable() {}

void UIScrollView::OnDisable() {
  // Disabling drops the gesture without calling onDragFinished, and no momentum is left for the
  // next enable.
  mPressed = false;
  mDragStarted = false;
  currentMomentum = Vector3::zero();
}

void UIScrollView::LateUpdate() {
  if (mPressed || dragEffect == DragEffect::None) return;
  if (currentMomentum.sqrMagnitude() <= 0.0001f) return;
  float dt = Time::unscaledDeltaTime();
  // Exponential decay makes the glide independent of the frame rate: two steps of 1/60 s cover the
  // same distance as one of 1/30 s, and one step of 1/60 s spends about 14% of what is left.
  Vector3 step = currentMomentum * (1.0f - std::exp(-9.0f * dt));
  currentMomentum -= step;
  bool stopped = currentMomentum.sqrMagnitude() <= 0.0001f;
  if (stopped) {
    // The small remainder joins the last step, so an uninterrupted glide travels the whole
    // momentum.
    step += currentMomentum;
    currentMomentum = Vector3::zero();
  }
  MoveRelative(step);
  if (onMomentumMove) onMomentumMove();
  UIPanel* p = panel();
  bool restrict = restrictWithinPanel && p && p->clipping != UIPanel::Clipping::None;
  if (restrict) {
    // The move callback above may have changed the content, so the bounds are measured again.
    mCalculatedBounds = false;
    const Bounds& b = bounds();
    Vector3 c = p->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
    // The same limit as in RestrictWithinBounds. Passing an edge ends the glide, and
    // onStoppedMoving below then runs even if a spring is still bringing the content back.
    if (c.sqrMagnitude() > 0.1f) {
      currentMomentum = Vector3::zero();
      stopped = true;
      RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring, canMoveHorizontally(), canMoveVertically());
    }
  }
  if (stopped && onStoppedMoving) onStoppedMoving();
}

UIDragScrollView::UIDragScrollView() {
  DeclareMessage("OnPress", [this](const std::any& a) {
    // The pointer form of any_cast gives null for an argument of another type instead of throwing;
    // such a message counts as a release.
    auto* b = std::any_cast<bool>(&a);
    OnPress(b ? *b : false);
  });
  DeclareMessage("OnDrag", [this](const std::any& a) {
    auto* v = std::any_cast<Vector2>(&a);
    OnDrag(v ? *v : Vector2{});
  });
}

void UIDragScrollView::Find() {
  // Looks upwards only while no view is set, so an assigned view is kept.
  if (!scrollView) scrollView = Ref<UIScrollView>(GetComponentInParent<UIScrollView>(true));
}

void UIDragScrollView::Start() { Find(); }

void UIDragScrollView::OnDisable() {
  // Unlike OnPress, this does not ask whether the view is active, so a view disabled in the
  // meantime still gets its release.
  if (mPressed && scrollView) scrollView->Press(false);
  mPressed = false;
}

void UIDragScrollView::OnPress(bool pressed) {
  Find();
  mPressed = pressed;
  if (scrollView && scrollView->isActiveAndEnabled()) scrollView->Press(pressed);
}

void UIDragScrollView::OnDrag(Vector2 delta) {
  Find();
  if (scrollView && scrollView->isActiveAndEnabled()) scrollView->Drag(delta);
}

}  // namespace engine
