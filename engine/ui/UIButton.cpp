#include "engine/ui/UIButton.h"

namespace engine {

UIButton::UIButton() {
  DeclareMessage("OnClick", [this](const std::any&) { OnClick(); });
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
