/*
 * A press settles which touch owns the panel, how far that touch lies from the panel's position,
 * and the bounds; each drag then places the panel from these values and clamps it. Touch, view and
 * content are all measured in the parent's space, the space of localPosition, so they can be
 * compared directly. Bounds are not measured again during a drag, so content that changes size
 * needs a call to RefreshBounds.
 */
#include "ui/UIDragPanel.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Input.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIRoot.h"
#include "ui/UITools.h"

using namespace engine;

void UIDragPanel::Awake() {
  if (!contentTrans) contentTrans = Ref<Transform>(transform());
  auto* l = UIEventListener::Get(contentTrans->gameObject());
  l->onPress.Add(this, [this](GameObject* go, bool p) { HanlderOnPress(go, p); }, this);
  l->onDrag.Add(this, [this](GameObject* go, Vector2 d) { HandlerOnDrag(go, d); }, this);
}

// The handlers capture this and may sit on another object's listener, so they must come off before
// this component is gone.
void UIDragPanel::OnDestroy() {
  if (Transform* t = contentTrans.get())
    if (auto* l = t->gameObject()->GetComponent<UIEventListener>()) {
      l->onPress.Remove(this);
      l->onDrag.Remove(this);
    }
  contentTrans.reset();
}

Vector3 UIDragPanel::TouchPoint() const {
  Vector3 p;
  if (Transform* parent = transform()->parent())
    UITools::ScreenPointToLocalPointInTransform(parent, InputInjector::touchPosition(touchId), UICamera::currentCamera(), p);
  return p;
}

void UIDragPanel::HanlderOnPress(GameObject*, bool isPressed) {
  int id = InputInjector::currentTouchID();
  if (!isPressed) {
    // Handled ahead of the enabled check, so a panel disabled in mid-drag still lets go of its
    // touch.
    if (id == touchId) holding_ = false;
    return;
  }
  if (!isActiveAndEnabled()) return;
  if (id == Input::kRightMouseTouchId || id == Input::kMiddleMouseTouchId) return;
  if (holding_ && id != touchId) return;
  holding_ = true;
  touchId = id;
  // Keeps the grabbed point under the finger: a touch at x 120 on a panel at 100 stores 20, and
  // moving the touch to 150 puts the panel at 130.
  originalOffset = TouchPoint() - transform()->localPosition;
  RefreshBounds();
}

void UIDragPanel::RefreshBounds() {
  Transform* parent = transform()->parent();
  UIRoot* root = UIRoot::FindRootOf(gameObject());
  rootTrans = Ref<Transform>(root ? root->transform() : nullptr);
  if (root) {
    helpsVec = root->worldCorners();
    Bounds view;
    for (const Vector3& c : helpsVec) view.Encapsulate(parent ? parent->InverseTransformPoint(c) : c);
    viewBounds = view;
  }
  if (contentTrans) bounds = UIMath::CalculateRelativeWidgetBounds(parent ? parent : transform(), contentTrans.get(), false, false);
  Vector3 pos = transform()->localPosition;
  // Relative to the panel's position, these stay valid while it moves.
  minOffset = bounds.min - pos;
  maxOffset = bounds.max - pos;
}

void UIDragPanel::HandlerOnDrag(GameObject*, Vector2) {
  if (!isActiveAndEnabled() || InputInjector::currentTouchID() != touchId) return;
  // The toolkit's touches never click once they moved, so a drag does not also click.
  transform()->localPosition = TouchPoint() - originalOffset;
  Clamp();
}

void UIDragPanel::Clamp() {
  if (!rootTrans) return;
  // Range of panel positions that keeps the content in view: a view of -360 to 360 with content at
  // -100 to 100 around the panel allows -260 to 260.
  Vector3 lo = viewBounds.min - minOffset;
  Vector3 hi = viewBounds.max - maxOffset;
  // Content larger than the view along an axis: its edges stay outside the view on that axis.
  if (lo.x > hi.x) std::swap(lo.x, hi.x);
  if (lo.y > hi.y) std::swap(lo.y, hi.y);
  Vector3& p = transform()->localPosition;
  auto limit = [](float v, float a, float b) { return v < a ? a : (v > b ? b : v); };
  p.x = limit(p.x, lo.x, hi.x);
  p.y = limit(p.y, lo.y, hi.y);
}
