#pragma once
// The raid features of a battle: what they changed per camp, hero type, monster attack type and
// quality, the fight level caps per camp, and the debuff time plus. No battle operation creates a
// feature, so in a battle every reader answers its default.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/BaseCharacterInfo.h"
#include "battle/SkillConditionManager.h"
#include "battle/bonus/RaidFeatureItem.h"
#include "engine/lua/Lifetime.h"

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class RaidFeatureManager : public engine::lua::Lifetime {
 public:
  std::unordered_map<int32_t, BattleFieldCharacterInfo> campHeroProps;
  std::unordered_map<int32_t, BattleFieldCharacterInfo> typeHeroProps;
  std::unordered_map<int32_t, BattleFieldCharacterInfo> attackTypeMonsterProps;
  // camp -> maximum fight level; -1 stands for every camp without its own entry
  std::unordered_map<int32_t, int32_t> heroFightLevelMax;
  std::unordered_map<int32_t, BattleFieldCharacterInfo> qualityMonsterProps;
  float monsterDebuffTimePlus = 0;
  SkillConditionManager conditionManager;
  std::vector<std::unique_ptr<RaidFeatureItem>> featureItems;

  void Init() { featureItems.clear(); }
  void FightUpdate() {}

  void ChangeCampHeroProps(int32_t camp, int32_t propId, double propValue);
  void ChangeTypeHeroProps(int32_t heroType, int32_t propId, double propValue);
  void ChangeAttackTypeMonsterProps(int32_t attackType, int32_t propId, double propValue);
  void ChangeQualityMonsterProps(int32_t quality, int32_t propId, double propValue);
  void SetHeroFightLevelMax(int32_t camp, int32_t maxLevel) { heroFightLevelMax[camp] = maxLevel; }
  void ChangeMonsterDebuffTimesPlus(float timePlus) { monsterDebuffTimePlus += timePlus; }
  // Tells the scripts "BATTLE_FIELD_REMOVE_HERO" with the type id of a hero drawn from the
  // occupied slots; the scripts remove it. Nothing without a hero on the field.
  void RandomRemoveHero();

  double GetHeroPropsValueDouble(int32_t heroTypeId, int32_t propId) const;
  double GetMonsterPropsValueDouble(int32_t monsterTypeId, int32_t propId) const;
  // The camp's own cap, else the cap of -1, else 0.
  int32_t GetHeroMaxFightLevel(int32_t camp) const;
  float GetMonsterDeBuffTimePlus(int32_t buffCfgId) const;
};
