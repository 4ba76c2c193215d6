#pragma once
// The waves of one battle: spawn groups built from the stage's wave table, summon groups added by
// monster skills, the live monsters, the kill handling and the end of the battle (won when nothing
// is left to spawn or alive; endless mode then builds the next endless wave).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "battle/config/StageWaveConfig.h"
#include "engine/scene/Object.h"
#include "engine/lua/Lifetime.h"

class HeroCharacter;
class MonsterCharacter;
class MonsterSummonItemConfig;

// One spawn group: number monsters of one kind, interval seconds apart, from a battle time.
class MonsterBirthLogicItem {
 public:
  MonsterBirthLogicItem(int32_t waveIndex, const StageWaveMonsterGroup& group, float birthTime, int32_t monsterId)
      : _waveIndex(waveIndex), _monsterGroup(group), _birthTime(birthTime), _monsterId(monsterId) {}

  bool isDone() const { return _count >= _monsterGroup.number; }
  // At most one spawn per call.
  void FightUpdate();

  int32_t waveIndex() const { return _waveIndex; }
  float birthTime() const { return _birthTime; }
  int32_t monsterId() const { return _monsterId; }
  int32_t count() const { return _count; }
  float lastTime() const { return _lastTime; }
  bool isStart() const { return _isStart; }

 private:
  int32_t _waveIndex = 0;
  StageWaveMonsterGroup _monsterGroup;
  float _birthTime = 0;
  int32_t _monsterId = 0;
  int32_t _count = 0;
  float _lastTime = 0;
  bool _isStart = false;
};

// One summon group around a live owner; done when the owner is gone.
class SummonMonsterBirthLogicItem {
 public:
  SummonMonsterBirthLogicItem(int32_t ownerId, const MonsterSummonItemConfig& cfg, float radius, float now);

  int32_t ownerId = 0;

  bool isDone() const;
  void FightUpdate();
  int32_t count() const { return _count; }

 private:
  float _radius = 0;
  const MonsterSummonItemConfig* _summonItemConfig = nullptr;
  int32_t _count = 0;
  float _lastTime = 0;
};

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class MonsterBirthLogic : public engine::lua::Lifetime {
 public:
  static inline int32_t MonsterBaseRenderQueue = 2999;

  MonsterBirthLogic();

  int32_t monsterCount = 0;      // live monsters
  int32_t monsterDeadCount = 0;  // monsters killed in this battle

  // Counts and lists emptied, then the spawn groups built.
  void Init();
  void FightUpdate() { FightUpdateMonsterBirth(); }
  void FightUpdateMonsterBirth();
  void OnMonsterBirth(MonsterCharacter* monster);
  void OnSummonMonster(int32_t monsterId, int32_t cfgId, float radius);
  void OnMonsterDead(MonsterCharacter* monster, HeroCharacter* killer);
  int32_t GetKillMonsterCount(int32_t quality) const {
    auto it = _monsterDeadCountDic.find(quality);
    return it == _monsterDeadCountDic.end() ? 0 : it->second;
  }
  bool CheckGameEnd() const;
  void OnAllWaveEnd();
  void CreateAllMonsterBirthCharacter();
  void ClearAndAddEndlessBirthLogicItem();
  void CreateWaveMonsterBirthCharacter(int32_t waveIndex, int32_t waveId);
  // Sorts the live monsters by depth (offered; the battle never calls it).
  void UpdateAllDepth();

  // Whether (wave + 1) is a boss wave: tipBossWave 0 never, -1 always, n every n-th wave.
  static bool IsBossWave(int32_t waveIndex, int32_t tipBossWave);

  const std::vector<engine::Ref<MonsterCharacter>>& monsterList() const { return _monsterList; }
  const std::vector<std::shared_ptr<MonsterBirthLogicItem>>& monsterBirths() const { return _monsterBirths; }
  const std::vector<std::unique_ptr<SummonMonsterBirthLogicItem>>& summonMonsterBirths() const {
    return _summonMonsterBirths;
  }

 private:
  // A kill's triggers and bonuses: the killer's and the talents' triggers 3 (and 8), the heroes'
  // trigger 6, the gem and develop kill hooks.
  void KillHooks(MonsterCharacter* monster, HeroCharacter* killer, int32_t quality);
  std::unordered_map<int32_t, int32_t> _monsterDeadCountDic;
  std::vector<std::shared_ptr<MonsterBirthLogicItem>> _monsterBirths;
  int32_t _buildCount = 0;  // rebuilds of the spawn groups, so a running walk notices one
  std::vector<std::unique_ptr<SummonMonsterBirthLogicItem>> _summonMonsterBirths;
  std::unordered_set<int32_t> _monsterIds;
  std::vector<engine::Ref<MonsterCharacter>> _monsterList;
  std::unordered_map<int32_t, int32_t> _monsterSortDict;  // instance id -> birth number
  int32_t _birthSortId = 0;
  bool _isNeedUpdateRQ = false;
  int32_t _renderQ = 0;
};
