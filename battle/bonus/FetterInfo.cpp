/*
 * Rebuilds the bond bonuses from the heroes on the field. UpdateFetterEffect empties the stores,
 * counts how many of each bond's listed hero types are present, then applies the effects of the
 * tiers reached, each routed to a store by its type. The getters only look up and add what the
 * last update left. The order matters: effects add to what is there, so applying them again
 * without Clear would double the bonuses.
 */
#include "battle/bonus/FetterInfo.h"

#include <algorithm>

#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/InsertionOrder.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/config/FetterConfig.h"
#include "battle/config/FetterEffectConfig.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/HeroManualConfig.h"
#include "battle/config/SkillConditionPlusConfig.h"
#include "battle/config/SkillEffectItemConfig.h"
#include "battle/config/SkillEffectPropsPlusConfig.h"
#include "battle/config/SkillPropsPlusConfig.h"

namespace {

// A row named by an effect's paramValue1: its id is that value truncated toward zero.
int32_t RowId(const SkillEffectItemConfig& cfg) { return BaseProps::TruncateToInt(cfg.paramValue1); }

}  // namespace

// Pointers handed out earlier by GetSkillExtraInfo, GetBuffPlusList or GetConditionPlusList do not
// survive this call, since the maps they point into are emptied.
void FetterInfo::UpdateFetterEffect(std::span<const engine::Ref<HeroCharacter>> heroCharacters) {
  Clear();
  InitFetterDic(heroCharacters);
  OnHandlerFetterEffectList();
}

// Must cover each store the effects write to; one left out would grow with every update.
void FetterInfo::Clear() {
  fetterDic.clear();
  heroProps.clear();
  skillExtraInfo.clear();
  buffPropsPlusDic.clear();
  conditionPlusDic.clear();
  dragMonsterSpeed.clear();
  skillEffectValuePlusDic.clear();
  campHeroProps.clear();
  globalHeroInfo.Clear();
}

// Counts hero types, not heroes: for a bond listing 101, 102 and 103, a field of 101, 101 and 103
// gives 2.
void FetterInfo::InitFetterDic(std::span<const engine::Ref<HeroCharacter>> heroCharacters) {
  for (const auto& [fetterId, manual] : HeroManualConfig::GetHeroManualConfig()) {
    for (int32_t typeId : manual->typeIds) {
      bool onField = std::any_of(heroCharacters.begin(), heroCharacters.end(), [&](const engine::Ref<HeroCharacter>& slot) {
        const HeroCharacter* hero = slot.get();
        // Empty slots and heroes without info are passed over.
        return hero && hero->info && hero->info->typeId == typeId;
      });
      if (onField) AddFetterCount(manual->fetterId);
    }
  }
}

// Only raises the count; the bonuses follow when OnHandlerFetterEffectList runs.
void FetterInfo::AddFetterCount(int32_t fetterId) { ++EntryOf(fetterDic, fetterId); }

void FetterInfo::OnHandlerFetterEffectList() {
  for (const auto& [fetterId, count] : fetterDic) {
    const FetterItemConfig& fetter = FetterConfig::GetFetterItemConfig(fetterId);
    for (const FetterEffectList& tier : fetter.effectList) {
      // Tiers add up: a count of 4 applies the tiers for 2 and 4 but not 6. Skipping instead of
      // stopping means the tiers need not be sorted.
      if (count < tier.count) continue;
      for (int32_t effectId : tier.effectIds) OnHandlerFetterEffect(fetterId, effectId);
    }
  }
}

// The bond id matters only to the effect that spreads over the bond's own hero types. A type
// without a case does nothing.
void FetterInfo::OnHandlerFetterEffect(int32_t fetterId, int32_t effectId) {
  const SkillEffectItemConfig& cfg = FetterEffectConfig::GetSkillEffectItemConfig(effectId);
  switch (cfg.effectType) {
    case SkillEffectType::SkillPropsPlus: OnEffectSkillPropsPlus(cfg); break;
    case SkillEffectType::BuffPropsPlus: OnEffectBuffPropsPlus(cfg); break;
    case SkillEffectType::GlobalHeroProps: globalHeroInfo.ChangeValue(cfg.paramKey, cfg.paramValue1); break;
    case SkillEffectType::SkillEffectValuePlus: OnEffectSkillEffectValuePlus(cfg); break;
    case SkillEffectType::FetterHeroPropsPlus: OnEffectFetterHeroPropsPlus(fetterId, cfg); break;
    case SkillEffectType::SkillConditionValuePlus: OnEffectSkillConditionValuePlus(cfg); break;
    case SkillEffectType::SpecialHeroPropsPlus: OnEffectSpecialHeroPropsPlus(cfg); break;
    // Assigned, not added: when two effects name the same skill, the later one replaces the
    // earlier.
    case SkillEffectType::DragMonster: dragMonsterSpeed[cfg.paramId] = &cfg; break;
    case SkillEffectType::CampHeroPropsPlus: OnEffectCampHeroPropsPlus(cfg); break;
    default: break;
  }
}

// paramKey says which skill gains, while paramValue1 names the row holding the gains. Several
// effects on one skill pile up: props are summed, and the id lists are appended with duplicates
// kept.
void FetterInfo::OnEffectSkillPropsPlus(const SkillEffectItemConfig& cfg) {
  const SkillPropsPlusItemConfig& plus = SkillPropsPlusConfig::GetSkillPropsPlusItemConfig(RowId(cfg));
  SkillExtraInfo& extra = skillExtraInfo[cfg.paramKey];
  if (plus.props) {
    for (const auto& [propId, amount] : *plus.props) extra.extraProps.ChangeValue(propId, amount);
  }
  extra.buffIds.insert(extra.buffIds.end(), plus.buffIds.begin(), plus.buffIds.end());
  extra.skillEffectIds.insert(extra.skillEffectIds.end(), plus.skillEffectIds.begin(), plus.skillEffectIds.end());
}

// Filed under the record's own target id, not the effect's paramKey. The records are only
// collected; whoever reads the list applies the amounts.
void FetterInfo::OnEffectBuffPropsPlus(const SkillEffectItemConfig& cfg) {
  const BuffPropsPlusItemConfig& plus = BuffPropsPlusConfig::GetBuffPropsPlusItemConfig(RowId(cfg));
  buffPropsPlusDic[plus.targetBaseId].push_back(&plus);
}

// Amounts for the same skill and skill effect are summed here, so 5 and 3 read back as 8.
void FetterInfo::OnEffectSkillEffectValuePlus(const SkillEffectItemConfig& cfg) {
  const SkillEffectPropsPlusItemConfig& plus =
      SkillEffectPropsPlusConfig::GetSkillEffectPropsPlusItemConfig(RowId(cfg));
  skillEffectValuePlusDic[cfg.paramKey][plus.targetBaseId] += plus.value1Plus;
}

// Gives the bonus to all hero types the bond lists, including those not on the field.
void FetterInfo::OnEffectFetterHeroPropsPlus(int32_t fetterId, const SkillEffectItemConfig& cfg) {
  const HeroManualItemConfig& manual = HeroManualConfig::GetHeroManualItemConfig(fetterId);
  for (int32_t typeId : manual.typeIds) heroProps[typeId].ChangeValue(cfg.paramKey, cfg.paramValue1);
}

void FetterInfo::OnEffectSkillConditionValuePlus(const SkillEffectItemConfig& cfg) {
  const SkillConditionPlusItemConfig& plus = SkillConditionPlusConfig::GetSkillConditionPlusItemConfig(RowId(cfg));
  conditionPlusDic[plus.targetBaseId].push_back(&plus);
}

// Writes into the same per-type bags as the bond-wide bonus, so the two add up for a hero type
// that gets both.
void FetterInfo::OnEffectSpecialHeroPropsPlus(const SkillEffectItemConfig& cfg) {
  heroProps[cfg.paramId].ChangeValue(cfg.paramKey, cfg.paramValue1);
}

void FetterInfo::OnEffectCampHeroPropsPlus(const SkillEffectItemConfig& cfg) {
  campHeroProps[cfg.paramId].ChangeValue(cfg.paramKey, cfg.paramValue1);
}

// Global, hero type and camp shares are added: 10 + 5 + 2 gives 17. The camp comes from the hero's
// base record, which is looked up only when some camp bonus exists.
double FetterInfo::GetHeroPropsValueDouble(int32_t heroTypeId, int32_t propId) const {
  double v = globalHeroInfo.GetValueDouble(propId);
  if (auto it = heroProps.find(heroTypeId); it != heroProps.end()) v += it->second.GetValueDouble(propId);
  if (!campHeroProps.empty()) {
    int32_t camp = HeroBaseConfig::GetHeroBaseItemConfig(heroTypeId).camp;
    if (auto it = campHeroProps.find(camp); it != campHeroProps.end()) v += it->second.GetValueDouble(propId);
  }
  return v;
}

// Adds the int value of each bag instead of converting the double sum, so fractions need not come
// out as in GetHeroPropsValueDouble.
int32_t FetterInfo::GetHeroPropsValueInt(int32_t heroTypeId, int32_t propId) const {
  int64_t v = globalHeroInfo.GetValueInt(propId);
  if (auto it = heroProps.find(heroTypeId); it != heroProps.end()) v += it->second.GetValueInt(propId);
  if (!campHeroProps.empty()) {
    int32_t camp = HeroBaseConfig::GetHeroBaseItemConfig(heroTypeId).camp;
    if (auto it = campHeroProps.find(camp); it != campHeroProps.end()) v += it->second.GetValueInt(propId);
  }
  // Summed in 64 bits so that adding cannot overflow, then held to the int32 range: two shares of
  // 2000000000 give 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Null when no active bond touches the skill, so callers must test it.
const SkillExtraInfo* FetterInfo::GetSkillExtraInfo(int32_t skillBaseId) const {
  auto it = skillExtraInfo.find(skillBaseId);
  return it == skillExtraInfo.end() ? nullptr : &it->second;
}

const std::vector<const BuffPropsPlusItemConfig*>* FetterInfo::GetBuffPlusList(int32_t buffBaseId) const {
  auto it = buffPropsPlusDic.find(buffBaseId);
  return it == buffPropsPlusDic.end() ? nullptr : &it->second;
}

const std::vector<const SkillConditionPlusItemConfig*>* FetterInfo::GetConditionPlusList(
    int32_t conditionBaseId) const {
  auto it = conditionPlusDic.find(conditionBaseId);
  return it == conditionPlusDic.end() ? nullptr : &it->second;
}

// Speed and radius come from one record, paramKey for the speed and paramValue1 for the radius;
// both are 0 without a record.
double FetterInfo::GetDragMonsterSpeed(int32_t skillBaseId) const {
  auto it = dragMonsterSpeed.find(skillBaseId);
  return it == dragMonsterSpeed.end() ? 0 : it->second->paramKey;
}

double FetterInfo::GetDragMonsterRadius(int32_t skillBaseId) const {
  auto it = dragMonsterSpeed.find(skillBaseId);
  return it == dragMonsterSpeed.end() ? 0 : it->second->paramValue1;
}

// Uses find at both levels, so asking about an unknown pair gives 0 and creates no entry.
double FetterInfo::GetSkillEffectValuePlus(int32_t skillBaseId, int32_t skillEffectBaseId) const {
  auto it = skillEffectValuePlusDic.find(skillBaseId);
  if (it == skillEffectValuePlusDic.end()) return 0;
  auto inner = it->second.find(skillEffectBaseId);
  return inner == it->second.end() ? 0 : inner->second;
}

// A bond with no hero type present has no entry and is inactive even for a count of 0.
bool FetterInfo::CheckFetterActive(int32_t fetterId, int32_t count) const {
  const int32_t* have = FindEntry(fetterDic, fetterId);
  return have && *have >= count;
}
