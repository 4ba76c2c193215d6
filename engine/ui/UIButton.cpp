/*
 * Turns the "OnClick" message into a run of the click list, refused while disabled or already
 * inside it.
 */
#include "engine/ui/UIButton.h"

namespace engine {

UIButton::UIButton() {
  static const MessageTable messages{
      {"OnClick", MessageThunkOf<&UIButton::OnClick>},
  };
  UseMessages(messages);
}

void UIButton::OnClick() {
  if (!isEnabled() || current == this) return;
  CurrentScope<UIButton> scope(current, this);
  EventDelegate::Execute(onClick);
}

}  // namespace engine
