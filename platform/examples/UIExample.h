#pragma once
// The widget demonstration: wires the multi-language label, the list with its pull-to-refresh, the
// tabs, the slider, progress and scroll bars, the pager, the popup list and the tree of the
// demonstration scene, each handler logging what it saw.
#include "engine/scene/GameObject.h"
#include "engine/ui/UILabel.h"
#include "ui/UITabPanel.h"
#include "ui/lists/UIListView.h"
#include "ui/lists/UITreeView.h"

class UIExample : public engine::Component {
 public:
  engine::Ref<UIListView> uiList;
  engine::Ref<UITabPanel> tabPanel;
  engine::Ref<engine::UILabel> lblMultiLanguage;
  // Items added so far.
  int maxCount = 0;
  engine::Ref<UITreeView> treeView;

  void Start() override;

 private:
  void AddItems(int n);
  void InitList();
  void InitBars();
  void InitTabs();
  void InitInput();
  void InitPager();
  void InitTree();
};
