#pragma once
// The develop effects of a battle (the endless bonuses): each added effect fires when its
// conditions hold, and each firing grows one of the stores the formulas, buffs and monsters read.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/config/BaseProps.h"
#include "battle/SkillConditionManager.h"
#include "battle/bonus/DevelopBaseItem.h"
#include "engine/lua/Lifetime.h"

class BaseEffectItemConfig;
class BuffItemConfig;
class HeroCharacter;
class MonsterCharacter;
class SkillConditionItemConfig;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class DevelopEffectMgr : public engine::lua::Lifetime {
 public:
  static inline const char* endlessEffectTableName = "endlessEffectCfg";

  SkillConditionManager conditionManager;  // never counted up
  std::unordered_map<int32_t, std::unique_ptr<DevelopBaseItem>> developItemDic;
  // trigger -> effect row ids with a condition of that kind, in the order of adding
  std::unordered_map<int32_t, std::vector<int32_t>> triggerItemDic;
  BaseProps wallProps, abnormalBuffProps, heroProps;
  std::map<int32_t, BaseProps> heroPropsByCamp, heroPropsByType, buffPropsByState, heroPropsByMonsterBuff;
  double recoverWallHpRateByWave = 0;
  int32_t recoverWallHpByMonsterDeath = 0;
  BaseProps monsterProps;
  std::set<int32_t> monsterImmuneBuffTypes;
  // hit-point fraction -> buff rows / bag, in the order the fractions were first added
  std::vector<std::pair<float, std::vector<int32_t>>> monsterHpGetBuff;
  std::vector<std::pair<float, BaseProps>> monsterHpChangeProps;
  std::vector<const BaseEffectItemConfig*> monsterHurtGetBuff;
  std::optional<BaseProps> monsterInitProps;
  // monster instance id -> effect row id -> battle time until which the effect rests on it
  std::unordered_map<int32_t, std::unordered_map<int32_t, double>> tempMonsterEffectTimeDic;

  void Init() {}
  // Without a list the condition is row 1 of the condition table; a row added twice keeps the first.
  void AddDevelopEffect(const BaseEffectItemConfig* effectCfg,
                        const std::vector<const SkillConditionItemConfig*>* conditionCfgList = nullptr);
  void FightUpdate();
  // Every registered effect is checked before any fires.
  void CheckEffect(int32_t triggerType);
  void OnEffectItem(DevelopBaseItem& item);
  static void ChangeProps(BaseProps* bag, const BaseEffectItemConfig& itemConfig);

  void OnWaveStart();
  void OnKillMonster(MonsterCharacter* monster);
  void CheckMonsterInit(MonsterCharacter* monster);
  void CheckMonsterHpRate(MonsterCharacter* monster, float lastRate, float curRate);
  void CheckMonsterHurt(MonsterCharacter* monster);

  double GetHeroPropValueDouble(const HeroCharacter* hero, int32_t propId, const MonsterCharacter* monster) const;
  // Truncated toward zero.
  int32_t GetHeroPropValueInt(const HeroCharacter* hero, int32_t propId, const MonsterCharacter* monster) const {
    return BaseProps::TruncateToInt(GetHeroPropValueDouble(hero, propId, monster));
  }
  double GetMonsterPropValueDouble(const MonsterCharacter* /*monster*/, int32_t propId) const {
    return monsterProps.GetValueDouble(propId);
  }
  double GetBuffPropValueDouble(const BuffItemConfig& buffInfo, int32_t propId) const;
  bool CheckGetMonsterImmuneBuffType(int32_t buffType) const { return monsterImmuneBuffTypes.count(buffType) > 0; }

 private:
  // Kept for the reads; reused so a read allocates nothing.
  mutable std::vector<int32_t> tempBuffStates;
  std::vector<DevelopBaseItem*> firing;
};
