/*
 * Hands a passive skill's child bonuses to the battle and keeps the buffs of a highest-attack
 * skill on its latest targets. An activated child sends its matching effects to the battle
 * manager. The bonus list keeps ids instead of pointers and looks up hero and child again on each
 * read, so a bonus counts only while its hero is found, its parent is active and its bond
 * conditions hold. Buff removal depends on the target ids that the base effect step left behind,
 * so it has to run before they are replaced.
 */
#include "battle/HeroPassiveSkillItem.h"

#include <memory>

#include "battle/HeroActiveChildSkillManager.h"
#include "battle/actors/BuffController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/HeroPassiveSkillController.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/config/SkillEffectConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"

namespace {

HeroCharacter* LiveHero(int32_t heroId) {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->characterManager ? field->characterManager->GetHeroCharacter(heroId) : nullptr;
}

const SkillEffectItemConfig* FindHeroEffect(int32_t id) {
  return FindOrBuildConfig(SkillEffectConfig::heroConfigs, id, [&] {
    return std::make_unique<SkillEffectItemConfig>(SkillEffectConfig::heroTableName, id);
  });
}

}  // namespace

// The flag is set even without a config record, but CheckActiveCondition then still fails. A
// second call would hand the props over again; CheckActiveSkill prevents that by activating a
// skill only once.
void HeroChildSkillItem::OnParentActive() {
  _isParentActive = true;
  if (!info) return;
  for (int32_t id : info->skillEffectIds) {
    const SkillEffectItemConfig* cfg = FindHeroEffect(id);
    if (cfg && cfg->effectType == SkillEffectType::AddSameCampHeroProps)
      OnEffectAddSameCampHeroProps(LiveHero(ownerId), *cfg);
  }
}

void HeroChildSkillItem::OnEffectAddSameCampHeroProps(HeroCharacter* hero, const SkillEffectItemConfig& effectCfg) {
  BattleFieldManager* field = BattleFieldManager::ins;
  // The hero's record supplies both id and camp, so without it nothing is handed over.
  if (!hero || !hero->info || !field || !info) return;
  field->AddCampHeroPropsByChildSkill(hero->info->GetValueInt(CharacterPropsId::Id), parentSkillId, info->skillId,
                                      hero->info->GetValueInt(CharacterPropsId::Camp), effectCfg.paramKey,
                                      effectCfg.paramValue1);
}

bool HeroChildSkillItem::CheckActive() const { return _isParentActive && CheckActiveCondition(); }

bool HeroChildSkillItem::CheckActiveCondition() const {
  if (!info) return false;
  for (int32_t id : info->conditionIds) {
    if (!CheckCondition(id)) return false;
  }
  return true;
}

bool HeroChildSkillItem::CheckCondition(int32_t conditionId) const {
  const SkillConditionItemConfig* cfg = SkillConditionConfig::FindSkillConditionItemConfig(conditionId);
  if (!cfg || cfg->cKey != ChildSkillConditionType::FetterActive) return false;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->fetterInfo) return false;
  return field->fetterInfo->CheckFetterActive(BaseProps::TruncateToInt(cfg->value1),
                                              BaseProps::TruncateToInt(cfg->value2));
}

HeroActiveChildSkillInfo::HeroActiveChildSkillInfo(int32_t heroId, int32_t parentSkillId, int32_t skillId,
                                                   int32_t propId, double propValue)
    : heroId(heroId), parentSkillId(parentSkillId), skillId(skillId) {
  // The type id is stored now because OnHeroRemove matches on it, when the hero itself may no
  // longer be found.
  if (HeroCharacter* hero = LiveHero(heroId); hero && hero->info) heroTypeId = hero->info->typeId;
  props.ChangeValue(propId, propValue);
}

void HeroActiveChildSkillManager::AddSkill(int32_t heroId, int32_t parentSkillId, int32_t skillId, int32_t propId,
                                           double propValue) {
  _skills.emplace_back(heroId, parentSkillId, skillId, propId, propValue);
}

// Sums one property afresh on each call. An entry that fails a check stays in the list and counts
// again once the check passes: with entries of 10 and 5, and the second one's bond broken, the
// result is 10.
double HeroActiveChildSkillManager::GetPropValueDouble(int32_t propId) const {
  double v = 0;
  for (const HeroActiveChildSkillInfo& entry : _skills) {
    HeroCharacter* hero = LiveHero(entry.heroId);
    if (!hero || !hero->passiveSkillController) continue;
    const HeroChildSkillItem* child = hero->passiveSkillController->GetChildSkillItem(entry.parentSkillId, entry.skillId);
    if (!child || !child->isParentActive() || !child->CheckActiveCondition()) continue;
    v += entry.props.GetValueDouble(propId);
  }
  return v;
}

void HeroActiveChildSkillManager::OnHeroRemove(int32_t heroTypeId) {
  // Walks from the back, because erasing shifts only the entries behind i, which have been
  // visited. With three entries i runs 2, 1, 0; an empty list never enters the loop.
  for (size_t i = _skills.size(); i-- > 0;) {
    if (_skills[i].heroTypeId == heroTypeId) _skills.erase(_skills.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void HeroPassiveSkillItem::OnRemove() {
  HeroSkillBaseItem::OnRemove();
  // The base step only stops the timer, so the last target ids are still there to work from.
  if (info && info->skillEffectTargetType == SkillEffectTargetType::HighestAttackHero) RemoveAddBuffs();
}

void HeroPassiveSkillItem::OnHandlerSkillEffect(BaseCharacter* hitTarget, double finalDamageRate,
                                                bool isDirectTrigger) {
  // This must come before the base step, which clears the last target ids and fills in the new
  // ones; afterwards the old holders would be unknown.
  if (info && info->skillEffectTargetType == SkillEffectTargetType::HighestAttackHero) RemoveAddBuffs();
  HeroSkillBaseItem::OnHandlerSkillEffect(hitTarget, finalDamageRate, isDirectTrigger);
}

void HeroPassiveSkillItem::RemoveAddBuffs() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->characterManager) return;
  const std::vector<int32_t> buffIds = GetSkillBuffIds();
  for (int32_t id : _lastTargetIds) {
    BaseCharacter* target = field->characterManager->GetCharacter(id);
    BuffController* buffs = target ? target->buffController() : nullptr;
    // A target that can no longer be found has nothing to take back.
    if (!buffs) continue;
    for (int32_t buffId : buffIds) buffs->RemoveBuffByCfgId(buffId);
  }
}
