/*
 * The lookup runs once in Awake, so dic must be filled before; an unknown key blanks the label.
 */
#include "ui/UIMultiLanguage.h"

#include "engine/ui/UILabel.h"

std::string UIMultiLanguage::GetValue(const std::string& key) {
  auto it = dic.find(key);
  return it == dic.end() ? std::string() : it->second;
}

void UIMultiLanguage::Awake() {
  if (engine::UILabel* label = GetComponent<engine::UILabel>()) label->SetText(GetValue(key));
  SetEnabled(false);
}
