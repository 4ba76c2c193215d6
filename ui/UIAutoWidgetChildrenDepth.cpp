/*
 * Records widget depths once, then shifts them together by one offset.
 */
#include "ui/UIAutoWidgetChildrenDepth.h"

void UIAutoWidgetChildrenDepth::Init() {
  if (_isInit) return;
  _isInit = true;
  for (engine::UIWidget* w : GetComponentsInChildren<engine::UIWidget>()) {
    _widgetList.emplace_back(w);
    _initDepths.push_back(w->depth);
  }
}

void UIAutoWidgetChildrenDepth::SetAddDepth(int value) {
  Init();
  if (value == _addDepth) return;
  _addDepth = value;
  // Starts from the recorded depth, so offsets do not add up: 3 with 10, then 20, gives 23.
  for (size_t i = 0; i < _widgetList.size(); ++i)
    if (engine::UIWidget* w = _widgetList[i].get()) w->depth = _initDepths[i] + _addDepth;
}
