#pragma once
// The effect widget of a monster: the materials below it are renumbered consecutively from the
// render queue the monster gives (renderQ), equal queues staying equal.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "ui/UIFilterDCWidget.h"

class MonsterEffectWidget : public UIFilterDCWidget {
 public:
  // Seen materials within one gathering (emptied before and after).
  static inline std::set<engine::Material*> helpDic;
  std::vector<engine::MaterialPtr> m_listMat;
  int32_t renderQ = 3000;

  void ResetCache();
  void CacheMatRenderQue();
  void UpdateEffRenderQue();

 private:
  std::vector<engine::Renderer*> m_listRenderer;
  std::vector<engine::ParticleSystem*> m_listParticle;
  std::vector<engine::SkeletonAnimation*> m_listSkeleton;
};
