/*
 * Passes a click on to its handlers only when cdTime seconds of real time have gone by since the
 * last accepted one.
 */
#include "ui/UIButtonClickCD.h"

#include "engine/runtime/Time.h"

UIButtonClickCD::UIButtonClickCD() {
  static const engine::MessageTable messages{
      {"OnClick", engine::MessageThunkOf<&UIButtonClickCD::OnClick>},
  };
  UseMessages(messages);
}

bool UIButtonClickCD::isCding() const {
  return static_cast<float>(engine::Time::realtimeSinceStartupAsDouble() - lastClickTime) < cdTime;
}

void UIButtonClickCD::Start() { button = GetComponent<engine::UIButtonColor>(); }

void UIButtonClickCD::OnClick() {
  if (button && !button->isEnabled()) return;
  double now = engine::Time::realtimeSinceStartupAsDouble();
  // A rejected click leaves lastClickTime alone, so repeated tapping does not extend the wait.
  if (cdTime > static_cast<float>(now - lastClickTime)) return;
  lastClickTime = now;
  engine::EventDelegate::Execute(onClick);
}
