/*
 * Holds an on/off state and keeps a group exclusive by switching the other members off before this
 * one goes on. The search runs over the shared list of enabled toggles, so disabled ones are
 * neither found nor switched off.
 */
#include "engine/ui/UIToggle.h"

#include <algorithm>

#include "engine/ui/UITweener.h"

namespace engine {

UIToggle::UIToggle() {
  static const MessageTable messages{
      {"OnClick", MessageThunkOf<&UIToggle::OnClick>},
  };
  UseMessages(messages);
}

std::vector<UIToggle*>& UIToggle::list() {
  static std::vector<UIToggle*> l;
  return l;
}

UIToggle* UIToggle::GetActiveToggle(int group) {
  for (UIToggle* t : list())
    if (t->group == group && t->mIsActive) return t;
  return nullptr;
}

// Writes the state directly, so the starting state runs no change list and switches off no other
// toggle.
void UIToggle::Awake() {
  mIsActive = startsActive;
  if (UIWidget* w = activeSprite.get()) w->SetAlpha(mIsActive ? 1.0f : 0.0f);
}

void UIToggle::OnEnable() {
  if (std::find(list().begin(), list().end(), this) == list().end()) list().push_back(this);
}

void UIToggle::OnDisable() {
  auto& l = list();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void UIToggle::OnClick() {
  if (!enabled()) return;
  if (group != 0 && mIsActive && !optionCanBeNone) return;
  SetValue(!mIsActive);
}

void UIToggle::Set(bool state, bool notify) {
  if (state == mIsActive) return;
  if (state && group != 0) {
    // A copy, because the handlers run by the nested Set may enable or disable toggles and so
    // change the list during the loop.
    std::vector<UIToggle*> others = list();
    // The others' handlers run while this toggle is still off, so GetActiveToggle can return null
    // inside them.
    for (UIToggle* t : others)
      if (t != this && t->group == group && t->mIsActive) t->Set(false, notify);
  }
  mIsActive = state;
  if (UIWidget* w = activeSprite.get()) {
    float a = state ? 1.0f : 0.0f;
    // An inactive object gets no updates to drive a tween, so its alpha is set at once.
    if (instantTween || !gameObject()->activeInHierarchy())
      w->SetAlpha(a);
    else
      TweenAlpha::Begin(w->gameObject(), 0.15f, a);
  }
  if (notify && EventDelegate::IsValid(onChange)) {
    CurrentScope<UIToggle> scope(current, this);
    EventDelegate::Execute(onChange);
  }
}

}  // namespace engine
