/*
 * Two scroll view helpers. UIDragRefresh subscribes to the end of a drag in Awake, compares the
 * content's position with the spring's target and calls the refresh callback; OnDestroy
 * unsubscribes. UIListItemRoller finds its references in Start, then turns the entry's place in
 * the view into a ratio in Update and derives the label's scale or tilt from it.
 */
#include "ui/lists/UIDragRefresh.h"

#include <algorithm>

#include "engine/runtime/Time.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

using namespace engine;

void UIDragRefresh::Awake() {
  auto* sv = GetComponent<UIScrollView>();
  if (!sv) return;
  scrollView_ = Ref<UIScrollView>(sv);
  sv->onDragFinished.Add([this] { OnDragFinished(); }, this);
}

void UIDragRefresh::OnDestroy() {
  // Remove is repeated until it reports nothing left, so no handler of this component stays on a
  // scroll view that outlives it.
  if (scrollView_)
    while (scrollView_->onDragFinished.Remove(this)) {
    }
  fnOnRefresh = nullptr;
}

void UIDragRefresh::OnDragFinished() {
  auto* spring = GetComponent<SpringPanel>();
  // Without an enabled spring the content was released within its limits, and there is nothing to
  // refresh.
  if (!spring || !spring->enabled()) return;
  float y = transform()->localPosition.y, t = spring->target.y;
  // With Bottom, a release at y 500 and a spring target of 420 refreshes; with Top, y -60 and a
  // target of 0 does.
  if (dragMode == DragMode::Top ? y < t : y > t) CallRefresh();
}

void UIListItemRoller::Start() {
  if (!scrollView) scrollView = Ref<UIScrollView>(GetComponentInParent<UIScrollView>());
  if (scrollView && !parentPanel) parentPanel = Ref<UIPanel>(scrollView->GetComponentInParent<UIPanel>());
  if (!uiWidget) uiWidget = Ref<UIWidget>(GetComponent<UIWidget>());
  if (uiWidget) {
    Vector2 p = uiWidget->pivotOffset();
    offSetPos = {uiWidget->width * (p.x - 0.5f), uiWidget->height * (p.y - 0.5f), 0};
  }
  if (!itemLabel) itemLabel = Ref<UILabel>(GetComponentInChildren<UILabel>(true));
  isWork = parentPanel && scrollView && itemLabel && parentPanel->clipping == UIPanel::Clipping::SoftClip &&
           (parentPanel->clipSoftness.x != 0 || parentPanel->clipSoftness.y != 0);
  // A missing panel, scroll view or label, or a panel without soft clipping, removes the whole
  // game object and not just this component.
  if (!isWork) Destroy(gameObject());
}

void UIListItemRoller::Update() {
  // Having both modes on turns the effect off, the same as having neither.
  if (!isWork || (isScaleRoller && isRotateRoller)) return;
  if (scrollView && scrollView->isDragging())
    bufferTime = 5;
  else if (bufferTime <= 0)
    return;
  if (isScaleRoller)
    ApplyScale();
  else if (isRotateRoller)
    ApplyTilt(Time::deltaTime());
  // The buffer is refilled to 5 on each dragging frame and drains by 3 a second, which lets the
  // label follow the scroll view's glide after release.
  bufferTime -= 3 * Time::deltaTime();
}

float UIListItemRoller::Ratio() const {
  if (!scrollView || !parentPanel) return 0;
  Vector3 p = scrollView->transform()->InverseTransformVector(transform()->position());
  UIPanel::Region r = parentPanel->finalClipRegion();
  float a, centre, half, o;
  if (scrollView->movement == UIScrollView::Movement::Vertical) {
    a = p.y + offSetPos.y, centre = r.y, half = r.height / 2, o = offset.y;
  } else if (scrollView->movement == UIScrollView::Movement::Horizontal) {
    a = p.x + offSetPos.x, centre = r.x, half = r.width / 2, o = offset.x;
  } else {
    return 0;
  }
  float low = centre - half + o, high = centre + half + o;
  // A view centred on 0 with height 400 and no offset runs from -200 to 200, so a = 100 gives
  // 0.75. Entries outside the view fall below 0 or above 1, and a view of no size gives 0 instead
  // of a division by zero.
  return high == low ? 0 : (a - low) / (high - low);
}

void UIListItemRoller::ApplyScale() {
  if (!itemLabel) return;
  float ratio = Ratio();
  // Peaks at 1 in the middle of the view and falls to 0 at both edges. Ratio 0.75 gives 0.5, which
  // with the default limits is scale 1.0; beyond the edges the clamp holds minScale.
  float r = 2 * (ratio <= 0.5f ? ratio : 1 - ratio);
  float s = minScale + (maxScale - minScale) * std::clamp(r, 0.0f, 1.0f);
  bool band = r >= 0.4f && r <= 0.6f;
  Vector3& sc = itemLabel->transform()->localScale;
  if (scrollView->movement == UIScrollView::Movement::Vertical) {
    sc.y = s;
    if (band) sc.x = sc.z = s;
  } else if (scrollView->movement == UIScrollView::Movement::Horizontal) {
    sc.x = s;
    if (band) sc.y = sc.z = s;
  }
}

void UIListItemRoller::ApplyTilt(float dt) {
  if (!itemLabel) return;
  float ratio = Ratio();
  // The tilt runs from rotateAngle at the low edge to its negative at the high edge: with 45,
  // ratio 0.25 gives 22.5. The flat zone around the middle keeps the centred entry upright.
  float angle = ratio >= 0.45f && ratio <= 0.55f ? 0 : rotateAngle - 2 * ratio * rotateAngle;
  Quaternion target;
  if (scrollView->movement == UIScrollView::Movement::Vertical)
    target = Quaternion::Euler(-angle, 0, 0);
  else if (scrollView->movement == UIScrollView::Movement::Horizontal)
    target = Quaternion::Euler(0, angle, 0);
  else
    return;
  Transform* t = itemLabel->transform();
  // Covers a share of the remaining turn each frame, a fifth at dt 0.02, so the label eases
  // towards the target.
  t->SetRotation(Quaternion::Slerp(t->rotation(), target, 10 * dt));
}
