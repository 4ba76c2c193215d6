#pragma once
// Adds an offset to the depths the active widgets on and below its object had when it set up.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIWidget.h"

class UIAutoWidgetChildrenDepth : public engine::Component {
 public:
  int addDepth() const { return _addDepth; }
  void SetAddDepth(int value);

  void Start() override { Init(); }

  int _addDepth = 0;
  bool _isInit = false;
  std::vector<engine::Ref<engine::UIWidget>> _widgetList;
  std::vector<int> _initDepths;

 private:
  void Init();
};
