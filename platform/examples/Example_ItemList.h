#pragma once
// The list item renderer of the widget demonstration: its text in a label and a selection mark.
#include "engine/ui/UILabel.h"
#include "ui/lists/UIItemRender.h"

class Example_ItemList : public UIItemRender {
 public:
  engine::Ref<engine::GameObject> selectObj;
  engine::Ref<engine::UILabel> lable;

  void Awake() override;
  void SetData(std::any value) override;
  void SetSelected(bool value) override;
};
