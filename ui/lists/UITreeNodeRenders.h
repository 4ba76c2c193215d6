#pragma once
// The stock tree nodes: a leaf with a selection mark and a label, and a trunk that also shows
// open and closed tips.
#include "engine/ui/UILabel.h"
#include "ui/lists/UITreeNodeRender.h"

class UITreeNodeLeafRender : public UITreeNodeRender {
 public:
  engine::Ref<engine::GameObject> selectObj;
  engine::Ref<engine::UILabel> label;
  // Stores the data and shows its text form on the label.
  void SetData(std::any value) override;
  void SetSelected(bool value) override;
};

class UITreeNodeTrunkRender : public UITreeNodeLeafRender {
 public:
  engine::Ref<engine::GameObject> openTips;
  engine::Ref<engine::GameObject> closeTips;
  void SetIsOpen(bool value) override;
  void SetIsHideTips(bool value) override;
};

// The text form of a node's data: numbers, strings, booleans and Lua values as tostring gives.
std::string TreeDataText(const std::any& value);
