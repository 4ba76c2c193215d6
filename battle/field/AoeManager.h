#pragma once
// The battle's area effects. For now none is ever created: the per-frame step has nothing to do.
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/lua/Lifetime.h"

class HeroSkillBaseItem;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class AoeManager : public engine::lua::Lifetime {
 public:
  void CreateAoe(int32_t /*aoeCfgId*/, int32_t /*fromId*/, HeroSkillBaseItem* /*fromSkill*/,
                 const engine::Vector3& /*position*/, engine::GameObject* /*parent*/) {}
  void FightUpdate() {}
  int aoeCount() const { return 0; }
};
