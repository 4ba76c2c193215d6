#pragma once
// The battle's area effects: the live ones by instance id, driven once per tick after the two
// broadcasts, and their objects parked per configuration id (40 at most) under "CacheAoe".
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/lua/Lifetime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class AoeCharacter;
class HeroSkillBaseItem;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
// "CacheAoe" and what is parked under it go with the manager.
class AoeManager : public engine::lua::Lifetime {
 public:
  static constexpr int kMaxCount = 40;

  AoeManager();
  ~AoeManager();

  // A parked or new area effect under parent at the local position, initialised and live.
  AoeCharacter* CreateAoe(int32_t aoeCfgId, int32_t fromId, HeroSkillBaseItem* fromSkill,
                          const engine::Vector3& position, engine::GameObject* parent);
  // Ended ones removed first, then the due ones hit.
  void FightUpdate();
  // Parks (or destroys above the cap) a live area effect; an id not live (a stale or second
  // return) is ignored with a warning.
  void RemoveAoe(int32_t aoeInsId);
  void RemoveAoeByFromId(int32_t fromId);

  int aoeCount() const { return static_cast<int>(_aoes.size()); }
  AoeCharacter* GetAoe(int32_t aoeInsId) const;
  int parkedCount(int32_t aoeCfgId) const;
  engine::GameObject* cacheRoot() const { return _cacheRoot.get(); }

 private:
  void RecoverAoe(AoeCharacter* aoe);

  int32_t _incInsId = 0;
  std::map<int32_t, engine::Ref<AoeCharacter>> _aoes;
  std::map<int32_t, std::deque<engine::Ref<AoeCharacter>>> _aoePool;
  engine::Ref<engine::GameObject> _cacheRoot;
  std::vector<int32_t> ids;
};
