#pragma once
// The battle's area effects. For now none is ever created: the per-frame step has nothing to do.
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class HeroSkillBaseItem;

class AoeManager {
 public:
  void CreateAoe(int32_t /*aoeCfgId*/, int32_t /*fromId*/, HeroSkillBaseItem* /*fromSkill*/,
                 const engine::Vector3& /*position*/, engine::GameObject* /*parent*/) {}
  void FightUpdate() {}
  int aoeCount() const { return 0; }
};
