#pragma once
// Marks a renderer whose render queues follow the draw call covering a chosen widget depth of a
// panel instead of an effect widget.
#include "engine/render/Renderer.h"
#include "engine/ui/UIPanel.h"

class UIEffectDepth : public engine::Component {
 public:
  int m_depth = 0;
  engine::Renderer* Renderer();
  // The renderer's materials take the queues after the draw call covering m_depth in the panel.
  void OnRenderPanelRenderQueChange(engine::UIPanel* panel);

 private:
  engine::Ref<engine::Renderer> m_renderer;
};
