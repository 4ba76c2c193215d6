#include "engine/ui/UIInput.h"

#include "engine/ui/UICamera.h"

namespace engine {

namespace {
struct Touch {
  Ref<GameObject> pressed;
  bool dragStarted = false;
};
struct InputState {
  std::map<int, Touch> touches;
  int currentTouchID = UIInput::kMouseLeft;
  Ref<GameObject> currentObject;
};
InputState& state() {
  static InputState s;
  return s;
}

void Notify(GameObject* go, MessageName msg, const std::any& arg, int touchId) {
  if (!go || go->IsDestroyed() || UICamera::ignoreAllEvents) return;
  InputState& s = state();
  s.currentTouchID = touchId;
  s.currentObject = Ref<GameObject>(go);
  go->SendMessage(msg, arg);
}
}  // namespace

int UIInput::currentTouchID() { return state().currentTouchID; }
GameObject* UIInput::currentTouchObject() { return state().currentObject.get(); }

void UIInput::Press(GameObject* go, int touchId) {
  if (!go) return;
  Touch& t = state().touches[touchId];
  t.pressed = Ref<GameObject>(go);
  t.dragStarted = false;
  Notify(go, "OnPress", std::any(true), touchId);
}

void UIInput::Drag(GameObject* go, Vector2 delta, int touchId) {
  auto& touches = state().touches;
  auto it = touches.find(touchId);
  if (it == touches.end() || !it->second.pressed) {
    Press(go, touchId);
    it = touches.find(touchId);
    if (it == touches.end()) return;
  }
  GameObject* target = it->second.pressed.get();
  if (!it->second.dragStarted) {
    it->second.dragStarted = true;
    Notify(target, "OnDragStart", {}, touchId);
  }
  Notify(target, "OnDrag", std::any(delta), touchId);
}

void UIInput::Release(int touchId) {
  auto& touches = state().touches;
  auto it = touches.find(touchId);
  if (it == touches.end()) return;
  Touch t = it->second;
  touches.erase(it);
  GameObject* go = t.pressed.get();
  if (!go) return;
  if (t.dragStarted) Notify(go, "OnDragEnd", {}, touchId);
  if (!t.pressed) return;
  Notify(go, "OnPress", std::any(false), touchId);
  if (!t.dragStarted && t.pressed) Notify(go, "OnClick", {}, touchId);
}

void UIInput::Click(GameObject* go, int touchId) {
  Press(go, touchId);
  Release(touchId);
}

void UIInput::DoubleClick(GameObject* go) { Notify(go, "OnDoubleClick", {}, kMouseLeft); }
void UIInput::Submit(GameObject* go) { Notify(go, "OnSubmit", {}, kMouseLeft); }
void UIInput::Hover(GameObject* go, bool isOver) { Notify(go, "OnHover", std::any(isOver), kMouseLeft); }
void UIInput::Select(GameObject* go, bool selected) { Notify(go, "OnSelect", std::any(selected), kMouseLeft); }
void UIInput::Scroll(GameObject* go, float delta) { Notify(go, "OnScroll", std::any(delta), kMouseLeft); }
void UIInput::DragOver(GameObject* go, GameObject* dragged) { Notify(go, "OnDragOver", std::any(dragged), kMouseLeft); }
void UIInput::DragOut(GameObject* go, GameObject* dragged) { Notify(go, "OnDragOut", std::any(dragged), kMouseLeft); }
void UIInput::Drop(GameObject* go, GameObject* dropped) { Notify(go, "OnDrop", std::any(dropped), kMouseLeft); }
void UIInput::Key(GameObject* go, int keyCode) { Notify(go, "OnKey", std::any(keyCode), kMouseLeft); }
void UIInput::Tooltip(GameObject* go, bool show) { Notify(go, "OnTooltip", std::any(show), kMouseLeft); }

void UIInput::Reset() {
  state().touches.clear();
  state().currentTouchID = kMouseLeft;
  state().currentObject.reset();
}

}  // namespace engine
