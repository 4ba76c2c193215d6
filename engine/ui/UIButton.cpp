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
  UIButton* before = current;
  current = this;
  try {
    EventDelegate::Execute(onClick);
  } catch (...) {
    current = before;
    throw;
  }
  current = before;
}

}  // namespace engine
