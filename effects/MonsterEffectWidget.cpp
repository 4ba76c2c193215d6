/*
 * Gathers the distinct materials of the renderers, particle systems and skeletons below the
 * widget, then has them sorted from renderQ. ResetCache runs both steps in that order, since the
 * sorting works on the gathered list.
 */
#include "effects/MonsterEffectWidget.h"

#include "effects/UIEffectDepth.h"
#include "ui/UITools.h"

void MonsterEffectWidget::ResetCache() {
  CacheMatRenderQue();
  UpdateEffRenderQue();
}

void MonsterEffectWidget::CacheMatRenderQue() {
  m_listMat.clear();
  helpDic.clear();
  auto add = [this](engine::Renderer* r) {
    for (auto& m : r->materials())
      if (m && helpDic.insert(m.get()).second) m_listMat.push_back(m);
  };
  m_listRenderer = GetComponentsInChildren<engine::Renderer>(true);
  // Objects with their own UIEffectDepth are left out.
  for (auto* r : m_listRenderer)
    if (!r->GetComponent<UIEffectDepth>()) add(r);
  m_listParticle = GetComponentsInChildren<engine::ParticleSystem>(true);
  for (auto* p : m_listParticle)
    if (!p->GetComponent<UIEffectDepth>())
      if (auto* r = p->renderer()) add(r);
  m_listSkeleton = GetComponentsInChildren<engine::SkeletonAnimation>(true);
  engine::Ref<MonsterEffectWidget> self(this);
  // A skeleton that changes its materials triggers a new gathering; the reference is checked
  // because the widget may be gone by then.
  for (auto* s : m_listSkeleton)
    s->SetMaterialsChanged([self] {
      if (self) self->ResetCache();
    });
  helpDic.clear();
  m_listRenderer.clear();
  m_listParticle.clear();
  m_listSkeleton.clear();
}

void MonsterEffectWidget::UpdateEffRenderQue() {
  if (panel()) UITools::SortMatsRenderQ(m_listMat, renderQ, true);
}
