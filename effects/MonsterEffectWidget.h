#pragma once
// The effect widget of monsters: the renderers below it take the explicit render queue renderQ.
#include <cstdint>

#include "engine/scene/GameObject.h"

class MonsterEffectWidget : public engine::Component {
 public:
  int32_t renderQ = 3000;
  bool m_needBatch = true;
  // Re-reads the materials below it and applies renderQ to them.
  void ResetCache();
  int resetCacheCount() const { return resetCacheCount_; }

 private:
  int resetCacheCount_ = 0;
};
