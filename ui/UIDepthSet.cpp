/*
 * Writes the queues only when the wanted value differs from the last one or Invalidate was called,
 * so renderers added later need Invalidate.
 */
#include "ui/UIDepthSet.h"

void UIDepthSet::LateUpdate() {
  engine::UIPanel* panel = uiPanel.get();
  int wanted = panel ? panel->startingRenderQueue + depth : depth;
  if (wanted == curDepth && !isInvalidate) return;
  isInvalidate = false;
  curDepth = wanted;
  rendererList = GetComponentsInChildren<engine::Renderer>(true);
  bool found = !rendererList.empty();
  for (engine::Renderer* r : rendererList)
    for (const engine::MaterialPtr& m : r->materials())
      if (m) m->renderQueue = wanted;
  rendererList.clear();
  // Without a panel there is no starting queue to follow, so one successful pass is enough.
  if (found && !panel) SetEnabled(false);
}
