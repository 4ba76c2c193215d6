#pragma once
// The gem bonuses of a battle, read once from the battle input's gem effect ids: hero bags (all,
// by camp, type, wave, wall health, against elites and bosses, against monster states), monster
// bags (by health, by distance to the wall), the wall bag, buff and area bags, wall recoveries,
// a random damage bonus, critical extra damage and the wall's immune times by health.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "battle/config/BaseProps.h"
#include "engine/lua/Lifetime.h"

class BuffItemConfig;
class GemEffectItemConfig;
class HeroCharacter;
class MonsterCharacter;
class SkillAoeItemConfig;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class GemEffectController : public engine::lua::Lifetime {
 public:
  void Init();
  void OnWaveStart();
  void OnKillMonster(const MonsterCharacter* monster);
  void OnBattleFieldLevelUp();

  double GetHeroPropValueDouble(const HeroCharacter* hero, int32_t propId, const MonsterCharacter* monster) const;
  int32_t GetHeroPropValueInt(const HeroCharacter* hero, int32_t propId, const MonsterCharacter* monster) const {
    return BaseProps::TruncateToInt(GetHeroPropValueDouble(hero, propId, monster));
  }
  double GetMonsterPropValueDouble(const MonsterCharacter* monster, int32_t propId) const;
  double GetBuffPropValueDouble(const BuffItemConfig& buffInfo, int32_t propId) const;
  double GetAoePropsValueDouble(const SkillAoeItemConfig& aoeInfo, int32_t propId) const;
  BaseProps* GetWallGemProps() { return &_wallProps; }
  const std::vector<const GemEffectItemConfig*>& GetCritAddDamageList() const { return _critAddDamageList; }
  // Wall health threshold percent -> immune seconds, in the order the thresholds were first met;
  // a copy, which the wall consumes as the thresholds fire.
  std::vector<std::pair<int32_t, double>> GetWallDamageImmuneTimeList() const { return _wallImmuneDamageTimeByHp; }

  void OnHandleHeroPropsToAll(const GemEffectItemConfig& cfg) { ChangeProps(_heroProps, cfg); }
  void OnHandleHeroPropsByCamp(const GemEffectItemConfig& cfg);
  void OnHandleHeroPropsByType(const GemEffectItemConfig& cfg);
  void OnHandleHeroPropsByWave(const GemEffectItemConfig& cfg);
  void OnHandleHeroPropsByWallHp(const GemEffectItemConfig& cfg);
  void OnHandleHeroPropsByBoss(const GemEffectItemConfig& cfg) { ChangeProps(_heroPropsByBoss, cfg); }
  void OnHandleMonsterPropsByHp(const GemEffectItemConfig& cfg);
  void OnHandleMonsterPropsByDistance(const GemEffectItemConfig& cfg);
  void OnHandleWallProps(const GemEffectItemConfig& cfg) { ChangeProps(_wallProps, cfg); }
  void OnHandleBuffPropsByState(const GemEffectItemConfig& cfg);
  void OnHandleAoePropsByType(const GemEffectItemConfig& cfg);
  void OnHandleWallImmuneDamageTimeByHp(const GemEffectItemConfig& cfg);
  void OnHandleHeroPropsByBuff(const GemEffectItemConfig& cfg);

 private:
  using KeyedProps = std::map<int32_t, BaseProps>;
  static void ChangeProps(BaseProps& bag, const GemEffectItemConfig& cfg);
  static double Read(const KeyedProps& bags, int32_t key, int32_t propId);
  static void RecoverWallHp(double rate);
  double HeroDamageBonusFloatRandom() const;

  BaseProps _heroProps;
  KeyedProps _heroPropsByCamp, _heroPropsByType, _heroPropsByWave, _heroPropsByWallHp, _heroPropsByMonsterBuff;
  BaseProps _heroPropsByBoss;
  KeyedProps _monsterPropsByHp, _monsterPropsByDistance;
  BaseProps _wallProps;
  KeyedProps _buffPropsByState, _aoePropsByType;
  double _recoverWallHpRateByWave = 0;
  double _recoverWallHpRateByKillBoss = 0;
  double _recoverWallHpRateByLevelUp = 0;
  std::vector<const GemEffectItemConfig*> _heroDamageBonusFloatRandom;
  std::vector<const GemEffectItemConfig*> _critAddDamageList;
  std::vector<std::pair<int32_t, double>> _wallImmuneDamageTimeByHp;
  mutable std::vector<int32_t> _tempBuffStates;
};
