/*
 * Puts a renderer's materials at consecutive queues just above the draw calls reached up to
 * m_depth, or above the panel's starting queue when none begins that low.
 */
#include "effects/UIEffectDepth.h"

#include <algorithm>

engine::Renderer* UIEffectDepth::Renderer() {
  if (!m_renderer) m_renderer = GetComponent<engine::Renderer>();
  return m_renderer.get();
}

void UIEffectDepth::OnRenderPanelRenderQueChange(engine::UIPanel* panel) {
  engine::Renderer* r = Renderer();
  if (!r || !panel) return;
  int q = panel->startingRenderQueue;
  for (auto& dc : panel->drawCalls()) {
    if (dc->depthStart > m_depth) continue;
    q = std::max(q, dc->renderQueue);
    if (dc->depthEnd >= m_depth) break;
  }
  // With q at 3005, three materials get 3006, 3007 and 3008.
  for (size_t i = 0; i < r->sharedMaterials.size(); ++i)
    if (auto& m = r->materials()[i]) m->renderQueue = q + static_cast<int>(i) + 1;
}
