#pragma once
// The hero bonds of a battle: recomputed from the heroes on the field at each update, read by the
// stat formulas, the skill items, the buffs, the bullets and the conditions at the moment of use.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/BaseCharacterInfo.h"
#include "battle/config/SkillExtraInfo.h"
#include "engine/scene/Object.h"
#include "engine/lua/Lifetime.h"

class HeroCharacter;
class BuffPropsPlusItemConfig;
class SkillConditionPlusItemConfig;
class SkillEffectItemConfig;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class FetterInfo : public engine::lua::Lifetime {
 public:
  // Bond id -> how many of its listed hero types stand on the field, in the order the counts
  // were first made; only bonds with at least one.
  std::vector<std::pair<int32_t, int32_t>> fetterDic;
  std::unordered_map<int32_t, BattleFieldCharacterInfo> heroProps;  // hero type -> bag
  std::unordered_map<int32_t, SkillExtraInfo> skillExtraInfo;       // skill base id
  std::unordered_map<int32_t, std::vector<const BuffPropsPlusItemConfig*>> buffPropsPlusDic;
  std::unordered_map<int32_t, std::vector<const SkillConditionPlusItemConfig*>> conditionPlusDic;
  std::unordered_map<int32_t, const SkillEffectItemConfig*> dragMonsterSpeed;  // skill base id
  // skill base id -> skill effect base id -> amount
  std::unordered_map<int32_t, std::unordered_map<int32_t, double>> skillEffectValuePlusDic;
  std::unordered_map<int32_t, BattleFieldCharacterInfo> campHeroProps;  // camp -> bag
  BattleFieldCharacterInfo globalHeroInfo;

  // The six slots; an empty slot is none.
  void UpdateFetterEffect(std::span<const engine::Ref<HeroCharacter>> heroCharacters);
  void Clear();
  void InitFetterDic(std::span<const engine::Ref<HeroCharacter>> heroCharacters);
  void AddFetterCount(int32_t fetterId);
  void OnHandlerFetterEffectList();
  void OnHandlerFetterEffect(int32_t fetterId, int32_t effectId);

  double GetHeroPropsValueDouble(int32_t heroTypeId, int32_t propId) const;
  int32_t GetHeroPropsValueInt(int32_t heroTypeId, int32_t propId) const;
  const SkillExtraInfo* GetSkillExtraInfo(int32_t skillBaseId) const;
  const std::vector<const BuffPropsPlusItemConfig*>* GetBuffPlusList(int32_t buffBaseId) const;
  // The bond bonus records of a condition base id, or none.
  const std::vector<const SkillConditionPlusItemConfig*>* GetConditionPlusList(int32_t conditionBaseId) const;
  double GetDragMonsterSpeed(int32_t skillBaseId) const;
  double GetDragMonsterRadius(int32_t skillBaseId) const;
  double GetSkillEffectValuePlus(int32_t skillBaseId, int32_t skillEffectBaseId) const;
  bool CheckFetterActive(int32_t fetterId, int32_t count) const;

 private:
  void OnEffectSkillPropsPlus(const SkillEffectItemConfig& cfg);
  void OnEffectBuffPropsPlus(const SkillEffectItemConfig& cfg);
  void OnEffectSkillEffectValuePlus(const SkillEffectItemConfig& cfg);
  void OnEffectFetterHeroPropsPlus(int32_t fetterId, const SkillEffectItemConfig& cfg);
  void OnEffectSkillConditionValuePlus(const SkillEffectItemConfig& cfg);
  void OnEffectSpecialHeroPropsPlus(const SkillEffectItemConfig& cfg);
  void OnEffectCampHeroPropsPlus(const SkillEffectItemConfig& cfg);
};
