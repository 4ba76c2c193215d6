#pragma once
// A toggle that colours its label by state and fades a background widget out while on.
#include "engine/scene/Color.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIToggle.h"

class UIToggleAdv : public engine::UIToggle {
 public:
  engine::Ref<engine::UILabel> label;
  engine::Color normalColor = engine::Color::white();
  engine::Color selectedColor{1, 0, 0, 1};
  engine::Ref<engine::UIWidget> normalUIWidget;

  void Awake() override;
  void OnChange();
};
