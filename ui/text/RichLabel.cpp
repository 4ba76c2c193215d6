#include "ui/text/RichLabel.h"

void RichLabel::Awake() { Label(); }

engine::UILabel* RichLabel::Label() {
  if (!label) label = engine::Ref<engine::UILabel>(GetComponent<engine::UILabel>());
  return label.get();
}

std::string RichLabel::text() const {
  engine::UILabel* l = label.get();
  return l ? l->text() : std::string();
}

void RichLabel::SetText(const std::optional<std::string>& value) {
  if (engine::UILabel* l = Label()) l->SetText(value.value_or(std::string()));
  LayoutFaces();
}

void RichLabel::LayoutFaces() {
  // Emoticons come with the chat text layout; a text without faces needs nothing more.
}
