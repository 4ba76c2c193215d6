#include "ui/UIButtonClickCD.h"

#include "engine/runtime/Time.h"

UIButtonClickCD::UIButtonClickCD() {
  static const engine::MessageTable messages{
      {"OnClick", engine::MessageThunkOf<&UIButtonClickCD::OnClick>},
  };
  UseMessages(messages);
}

bool UIButtonClickCD::isCding() const { return engine::Time::realtimeSinceStartup() - lastClickTime < cdTime; }

void UIButtonClickCD::Start() { button = GetComponent<engine::UIButtonColor>(); }

void UIButtonClickCD::OnClick() {
  if (button && !button->isEnabled()) return;
  float now = engine::Time::realtimeSinceStartup();
  if (cdTime > now - lastClickTime) return;
  lastClickTime = now;
  engine::EventDelegate::Execute(onClick);
}
