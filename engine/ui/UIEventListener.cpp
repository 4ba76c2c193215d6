/*
 * Turns the input messages sent to an object into calls of its multicast handlers. The constructor
 * registers a message table whose entries unpack the payload and call the method of the same name,
 * which runs the handler with the listener's own object first. Only the click does more: it checks
 * a cool-down and hands on a sound. Callers reach a listener through Get, which adds one on
 * demand.
 */
#include "engine/ui/UIEventListener.h"

#include "engine/runtime/Time.h"

namespace engine {

// Built from a constexpr name, so it depends on no other static being initialised first.
std::string UIEventListener::DefaultSoundUrl = UIEventListener::SoundUrlOfName(UIEventListener::kDefaultSoundName);

namespace {
template <class T>
T ArgOr(const std::any& a, T fallback) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must match
  // exactly: an int sent with "OnScroll" is not converted to float but yields the fallback 0.
  if (auto* v = std::any_cast<T>(&a)) return *v;
  return fallback;
}
// Senders may pass a raw pointer or a Ref; any other payload counts as no object.
GameObject* ObjectArg(const std::any& a) {
  if (auto* v = std::any_cast<GameObject*>(&a)) return *v;
  if (auto* r = std::any_cast<Ref<GameObject>>(&a)) return r->get();
  return nullptr;
}
}  // namespace

UIEventListener::UIEventListener() {
  static const MessageTable messages{
      {"OnSubmit", MessageThunkOf<&UIEventListener::OnSubmit>},
      {"OnClick", MessageThunkOf<&UIEventListener::OnClick>},
      {"OnDoubleClick", MessageThunkOf<&UIEventListener::OnDoubleClick>},
      {"OnHover", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnHover(ArgOr(a, false)); }},
      {"OnPress", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnPress(ArgOr(a, false)); }},
      {"OnSelect", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnSelect(ArgOr(a, false)); }},
      {"OnScroll", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnScroll(ArgOr(a, 0.0f)); }},
      {"OnDragStart", MessageThunkOf<&UIEventListener::OnDragStart>},
      {"OnDrag", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnDrag(ArgOr(a, Vector2{})); }},
      {"OnDragOver", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnDragOver(ObjectArg(a)); }},
      {"OnDragOut", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnDragOut(ObjectArg(a)); }},
      {"OnDragEnd", MessageThunkOf<&UIEventListener::OnDragEnd>},
      {"OnDrop", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnDrop(ObjectArg(a)); }},
      {"OnKey", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnKey(ArgOr(a, 0)); }},
      {"OnTooltip", [](Component* c, const std::any& a) { static_cast<UIEventListener*>(c)->OnTooltip(ArgOr(a, false)); }},
  };
  UseMessages(messages);
}

bool UIEventListener::isCdEnd() const {
  if (m_cdTime <= 0) return true;
  // Before the first click `lastClickTime` is minus infinity, so the elapsed time is infinite and
  // the click passes.
  return Time::realtimeSinceStartup() - lastClickTime >= m_cdTime;
}

UIEventListener* UIEventListener::Get(GameObject* go) {
  if (!go) return nullptr;
  return go->GetOrAddComponent<UIEventListener>();
}

void UIEventListener::SetSoundUrl(GameObject* go, const std::string& url) {
  if (UIEventListener* l = Get(go)) l->m_soundUrl = url;
}

// The sound, the cool-down and the time of the last click stay as they are.
void UIEventListener::ClearHandlers() {
  onSubmit.Clear();
  onClick.Clear();
  onDoubleClick.Clear();
  onHover.Clear();
  onPress.Clear();
  onSelect.Clear();
  onScroll.Clear();
  onDragStart.Clear();
  onDrag.Clear();
  onDragOver.Clear();
  onDragOut.Clear();
  onDragEnd.Clear();
  onDrop.Clear();
  onKey.Clear();
  onTooltip.Clear();
}

void UIEventListener::OnSubmit() { onSubmit(gameObject()); }

void UIEventListener::OnClick() {
  if (isCdEnd()) {
    // Stamped before the handlers run, so a click sent from inside a handler already meets the
    // cool-down. Refused clicks do not restart it: with 0.5 s and a click handled at 10.0, one at
    // 10.3 is dropped and one at 10.5 runs.
    lastClickTime = Time::realtimeSinceStartup();
    onClick(gameObject());
  }
  // Outside the cool-down test, so a click that skips the handlers still sounds.
  if (onSoundManagerEventPlayOneShot2DHandler && !m_soundUrl.empty()) onSoundManagerEventPlayOneShot2DHandler(m_soundUrl);
}

void UIEventListener::OnDoubleClick() { onDoubleClick(gameObject()); }
void UIEventListener::OnHover(bool isOver) { onHover(gameObject(), isOver); }
void UIEventListener::OnPress(bool isPressed) { onPress(gameObject(), isPressed); }
void UIEventListener::OnSelect(bool selected) { onSelect(gameObject(), selected); }
void UIEventListener::OnScroll(float delta) { onScroll(gameObject(), delta); }
void UIEventListener::OnDragStart() { onDragStart(gameObject()); }
void UIEventListener::OnDrag(Vector2 delta) { onDrag(gameObject(), delta); }
// The dragged object is not passed on: drag-over and drag-out handlers get only the listener's
// object, while drop handlers get both.
void UIEventListener::OnDragOver(GameObject*) { onDragOver(gameObject()); }
void UIEventListener::OnDragOut(GameObject*) { onDragOut(gameObject()); }
void UIEventListener::OnDragEnd() { onDragEnd(gameObject()); }
void UIEventListener::OnDrop(GameObject* dropped) { onDrop(gameObject(), dropped); }
void UIEventListener::OnKey(KeyCode key) { onKey(gameObject(), key); }
void UIEventListener::OnTooltip(bool show) { onTooltip(gameObject(), show); }

}  // namespace engine
