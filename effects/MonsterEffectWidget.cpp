#include "effects/MonsterEffectWidget.h"

#include "engine/render/Renderer.h"

void MonsterEffectWidget::ResetCache() {
  ++resetCacheCount_;
  if (!gameObject()) return;
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
    for (auto& m : r->sharedMaterials)
      if (m) m->renderQueue = renderQ;
}
