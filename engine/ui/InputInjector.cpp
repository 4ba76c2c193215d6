/*
 * Simulates pointer input by sending messages to game objects. The screen-point forms find the
 * object under a point with Raycast, turn movement into a delta, and pass on to the object forms,
 * which keep the state of each touch and send through Notify. All forms share one state: the
 * pressed object and drag flag per touch id, the last screen point per touch id, and the touch
 * last notified.
 */
#include "engine/ui/InputInjector.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/runtime/Input.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIWidget.h"

namespace engine {

namespace {
struct TouchState {
  Ref<GameObject> pressed;
  bool dragStarted = false;
};
struct InjectorState {
  std::map<int, TouchState> touches;
  std::map<int, Vector2> lastPoint;
  int currentTouchID = InputInjector::kMouseLeft;
  Ref<GameObject> currentObject;
};
InjectorState& injectorState() {
  static InjectorState s;
  return s;
}

// Records the touch and object before sending, so handlers can ask for them. A message that is
// held back leaves the previous values in place.
void Notify(GameObject* go, MessageName msg, const std::any& arg, int touchId) {
  if (!go || go->IsDestroyed() || UICamera::ignoreAllEvents) return;
  InjectorState& s = injectorState();
  s.currentTouchID = touchId;
  s.currentObject = Ref<GameObject>(go);
  go->SendMessage(msg, arg);
}
}  // namespace

int InputInjector::currentTouchID() { return injectorState().currentTouchID; }
GameObject* InputInjector::currentTouchObject() { return injectorState().currentObject.get(); }
Vector2 InputInjector::touchPosition(int touchId) {
  auto& points = injectorState().lastPoint;
  if (auto it = points.find(touchId); it != points.end()) return it->second;
  Vector3 m = Input::mousePosition();
  return {m.x, m.y};
}

void InputInjector::Press(GameObject* go, int touchId) {
  if (!go) return;
  TouchState& t = injectorState().touches[touchId];
  // Pressing an id that is already down replaces its object and clears the drag flag; the earlier
  // object gets no release message.
  t.pressed = Ref<GameObject>(go);
  t.dragStarted = false;
  Notify(go, "OnPress", std::any(true), touchId);
}

void InputInjector::Drag(GameObject* go, Vector2 delta, int touchId) {
  auto& touches = injectorState().touches;
  auto it = touches.find(touchId);
  if (it == touches.end() || !it->second.pressed) {
    Press(go, touchId);
    it = touches.find(touchId);
    // Still no entry when go is null, or when an OnPress handler released the touch.
    if (it == touches.end()) return;
  }
  GameObject* target = it->second.pressed.get();
  if (!it->second.dragStarted) {
    // Set before the message, so a drag made from inside an OnDragStart handler does not send
    // OnDragStart again.
    it->second.dragStarted = true;
    Notify(target, "OnDragStart", {}, touchId);
  }
  Notify(target, "OnDrag", std::any(delta), touchId);
}

void InputInjector::Release(int touchId) {
  auto& touches = injectorState().touches;
  auto it = touches.find(touchId);
  if (it == touches.end()) return;
  // The touch is copied and erased before any message goes out: a handler that presses the same id
  // starts a new touch that this release leaves alone, and a nested release finds nothing to end.
  TouchState t = it->second;
  touches.erase(it);
  GameObject* go = t.pressed.get();
  if (!go) return;
  if (t.dragStarted) Notify(go, "OnDragEnd", {}, touchId);
  // The handler just run may have destroyed the object, so the handle is tested again here and
  // before OnClick.
  if (!t.pressed) return;
  Notify(go, "OnPress", std::any(false), touchId);
  if (!t.dragStarted && t.pressed) Notify(go, "OnClick", {}, touchId);
}

void InputInjector::Click(GameObject* go, int touchId) {
  Press(go, touchId);
  Release(touchId);
}

void InputInjector::DoubleClick(GameObject* go) { Notify(go, "OnDoubleClick", {}, kMouseLeft); }
void InputInjector::Submit(GameObject* go) { Notify(go, "OnSubmit", {}, kMouseLeft); }
void InputInjector::Hover(GameObject* go, bool isOver) { Notify(go, "OnHover", std::any(isOver), kMouseLeft); }
void InputInjector::Select(GameObject* go, bool selected) { Notify(go, "OnSelect", std::any(selected), kMouseLeft); }
void InputInjector::Scroll(GameObject* go, float delta) { Notify(go, "OnScroll", std::any(delta), kMouseLeft); }
void InputInjector::DragOver(GameObject* go, GameObject* dragged) { Notify(go, "OnDragOver", std::any(dragged), kMouseLeft); }
void InputInjector::DragOut(GameObject* go, GameObject* dragged) { Notify(go, "OnDragOut", std::any(dragged), kMouseLeft); }
void InputInjector::Drop(GameObject* go, GameObject* dropped) { Notify(go, "OnDrop", std::any(dropped), kMouseLeft); }
void InputInjector::Key(GameObject* go, int keyCode) { Notify(go, "OnKey", std::any(keyCode), kMouseLeft); }
void InputInjector::Tooltip(GameObject* go, bool show) { Notify(go, "OnTooltip", std::any(show), kMouseLeft); }

namespace {
Vector3 ScreenToWorld(Vector2 p) {
  Camera* cam = UICamera::currentCamera();
  if (!cam) return {p.x, p.y, 0};
  return cam->ScreenToWorldPoint({p.x, p.y, 0});
}
}  // namespace

// Walks the scene depth first, parents before children, and keeps the best hit so far. An inactive
// object hides its whole subtree.
GameObject* InputInjector::Raycast(Vector2 screenPos) {
  Vector3 w = ScreenToWorld(screenPos);
  GameObject* best = nullptr;
  int bestDepth = std::numeric_limits<int>::min();
  std::function<void(GameObject*)> walk = [&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (BoxCollider* c : go->GetComponents<BoxCollider>()) {
      if (!c->enabled()) continue;
      Vector3 l = go->transform()->InverseTransformPoint(w);
      // Tested in the object's local space, ignoring z, with the edges counting as hits: a box 100
      // wide centred at 0 takes x = 50 but not 51.
      if (std::fabs(l.x - c->center.x) > c->size.x * 0.5f || std::fabs(l.y - c->center.y) > c->size.y * 0.5f) continue;
      auto* widget = go->GetComponent<UIWidget>();
      // An object without a widget ranks just above the lowest int, so it loses to widgets of
      // ordinary depth.
      int depth = widget ? widget->depth : std::numeric_limits<int>::min() + 1;
      // With >=, the later object visited wins a tie, so a child beats its parent at equal depth.
      if (!best || depth >= bestDepth) {
        best = go;
        bestDepth = depth;
      }
      break;
    }
    for (Transform* child : go->transform()->children()) walk(child->gameObject());
  };
  for (GameObject* root : GameObject::RootObjects()) walk(root);
  return best;
}

void InputInjector::Press(Vector2 screenPos, int touchId) {
  // Point and pointer position are stored first, so the hook and the handlers already see the new
  // place. Both are stored even when nothing is hit, though no touch starts then.
  injectorState().lastPoint[touchId] = screenPos;
  Input::SetMousePosition({screenPos.x, screenPos.y, 0});
  if (UICamera::onPressHook) UICamera::onPressHook(screenPos);
  if (GameObject* go = Raycast(screenPos)) Press(go, touchId);
}

void InputInjector::Drag(Vector2 screenPos, int touchId) {
  auto& s = injectorState();
  auto it = s.touches.find(touchId);
  if (it == s.touches.end() || !it->second.pressed) {
    // There is no earlier point to measure from, so this call only presses; OnDrag comes with the
    // next one.
    Press(screenPos, touchId);
    return;
  }
  // A touch pressed through the object form has no stored point, so its first delta is zero.
  Vector2 last = s.lastPoint.count(touchId) ? s.lastPoint[touchId] : screenPos;
  s.lastPoint[touchId] = screenPos;
  Input::SetMousePosition({screenPos.x, screenPos.y, 0});
  GameObject* go = it->second.pressed.get();
  Transform* root = go->transform()->root();
  // Both points go through the same root, so its position cancels out and its scale applies: a
  // world move of 10 under a root scaled by 0.5 gives a delta of 20.
  Vector3 a = root->InverseTransformPoint(ScreenToWorld(last));
  Vector3 b = root->InverseTransformPoint(ScreenToWorld(screenPos));
  Drag(go, Vector2{b.x - a.x, b.y - a.y}, touchId);
}

void InputInjector::Release(Vector2 screenPos, int touchId) {
  auto& s = injectorState();
  // A release away from the last point drags there first, so it ends as a drag: pressed at (10,
  // 10) and released at (30, 10), the object gets no OnClick.
  if (s.touches.count(touchId) && s.lastPoint.count(touchId) && !(s.lastPoint[touchId] == screenPos))
    Drag(screenPos, touchId);
  // From here on touchPosition falls back to the pointer position, which the next line moves to
  // the release point.
  s.lastPoint.erase(touchId);
  Input::SetMousePosition({screenPos.x, screenPos.y, 0});
  if (UICamera::onReleaseHook) UICamera::onReleaseHook(screenPos);
  Release(touchId);
}

void InputInjector::Click(Vector2 screenPos, int touchId) {
  Press(screenPos, touchId);
  Release(screenPos, touchId);
}

// Drops the touches without sending release messages to the pressed objects.
void InputInjector::Reset() {
  injectorState().touches.clear();
  injectorState().lastPoint.clear();
  injectorState().currentTouchID = kMouseLeft;
  injectorState().currentObject.reset();
}

}  // namespace engine
