#include "effects/UIEffectWidget.h"

#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "engine/render/Renderer.h"

void UIEffectWidget::SetEffId(int id) {
  if (id == effId_) return;
  effId_ = id;
  if (EffectThing* old = effect_.get()) engine::Destroy(old->gameObject());
  effect_.reset();
  if (id == -1) return;
  EffectThing* e = EffectManager::ins()->ShowEffect(id, gameObject(), engine::Vector3(), playEnd_);
  effect_ = e;
  if (e && loaded_) e->fnLoaded.push_back(loaded_);
  ResetCache();
}

void UIEffectWidget::SetCallBack(std::function<void(EffectThing*)> loaded, std::function<void()> playEnd) {
  loaded_ = std::move(loaded);
  playEnd_ = std::move(playEnd);
}

void UIEffectWidget::ResetCache() {
  ++resetCacheCount_;
  cachedMaterials_ = 0;
  if (!gameObject()) return;
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
    for (auto& m : r->sharedMaterials)
      if (m) {
        m->renderQueue = renderQueue();
        ++cachedMaterials_;
      }
}
