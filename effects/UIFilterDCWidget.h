#pragma once
// A widget that asks the panel for draw calls of its own (filtering the renderers below it):
// whether shadows are filtered out and how many render queues its draw call takes.
#include "engine/ui/UIWidget.h"

class UIFilterDCWidget : public engine::UIWidget {
 public:
  bool filterShadow = false;
  int m_renderQLen = 1;
};
