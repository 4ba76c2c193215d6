/*
 * Turns the battle input's talent index into a set of owned talents and applies their effects when
 * a trigger meets their conditions. Init picks one record per base id, wraps each in an item that
 * shares conditionManager, then runs the first check. Each check gathers the items that fire, and
 * each item sends its effect back through the BattleFieldManager singleton to the property bags,
 * the wall or the field. The controller must therefore already be stored in the field when Init
 * runs, or the effects of that first check are dropped.
 */
#include "battle/TalentController.h"

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/SkillEffectItemConfig.h"
#include "battle/config/TalentConfig.h"
#include "battle/config/TalentEffectConfig.h"
#include "battle/config/TalentSpecialConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"

void TalentItem::Init(const TalentItemConfig& itemCfg, SkillConditionManager* skillConditionManager) {
  info = &itemCfg;
  _conditionCtrl.Init(skillConditionManager);
}

// An item without a record never fires, and its condition is not consulted.
bool TalentItem::CheckEffect(int32_t triggerType) {
  return info && _conditionCtrl.CheckCondition(info->conditionId, triggerType);
}

void TalentItem::OnEffect() {
  BattleFieldManager* field = BattleFieldManager::ins;
  TalentController* talents = field ? field->talentController.get() : nullptr;
  if (!info || !talents) return;
  const SkillEffectItemConfig& cfg = TalentEffectConfig::GetSkillEffectItemConfig(info->effectId);
  switch (cfg.effectType) {
    case TalentEffectEnum::WallProps:
      talents->OnHandleWallProps(cfg.paramKey, cfg.paramValue1);
      break;
    case TalentEffectEnum::AbnormalBuffProps:
      talents->OnHandleAbnormalBuffProps(cfg.paramKey, cfg.paramValue1);
      break;
    case TalentEffectEnum::GlobalHeroProps:
      talents->OnHandleGlobalHeroProps(cfg.paramKey, cfg.paramValue1);
      break;
    case TalentEffectEnum::RecoverWallHp:
      // Before the wall exists (trigger 1) there is nothing to heal.
      if (WallCharacter* wall = field->wallCharacter.get()) wall->RecoverHp(cfg.paramValue1);
      break;
    // This bonus goes to the field's own wall props, not to the bag returned by GetWallProps.
    case TalentEffectEnum::WallAttackImmunityTimesPlus:
      field->globalWallProps.ChangeValue(CharacterPropsId::ImmuneDamageTimesPlus, cfg.paramValue1);
      break;
    default:
      break;
  }
}

void TalentController::Init() {
  // Destroys the old items, so pointers from an earlier GetEffectList die here. What earlier
  // effects put in the bags stays.
  _talentItems.clear();
  int32_t talentIndex = BattleFieldCSData::ins()->talentIndex;
  if (talentIndex <= 0) return;
  for (const TalentItemConfig* cfg : GetTalentItemCfgs(talentIndex)) {
    auto item = std::make_unique<TalentItem>();
    item->Init(*cfg, &conditionManager);
    _talentItems.push_back(std::move(item));
  }
  CheckEffect(SkillTriggerType::ActiveSkill);
}

// The result is a reused member, so the next call overwrites what an earlier caller still holds.
const std::vector<const TalentItemConfig*>& TalentController::GetTalentItemCfgs(int32_t talentIdx) {
  dicHelp.clear();
  talentItemCfgs.clear();
  for (const auto& [rowId, special] : TalentSpecialConfig::GetTalentSpecialConfig()) {
    if (rowId > talentIdx) continue;
    const TalentItemConfig& cfg = TalentConfig::GetTalentItemConfig(special->talentCfgId);
    // The map remembers where a base sits, so a higher level replaces it in place. Base 7 at level
    // 1 and then level 3 leaves one entry, level 3, at the first position; an equal level keeps
    // the record met first.
    auto [it, added] = dicHelp.try_emplace(cfg.baseId, talentItemCfgs.size());
    if (added) {
      talentItemCfgs.push_back(&cfg);
    } else if (talentItemCfgs[it->second]->level < cfg.level) {
      talentItemCfgs[it->second] = &cfg;
    }
  }
  return talentItemCfgs;
}

const std::vector<TalentItem*>& TalentController::GetEffectList(int32_t triggerType) {
  list.clear();
  for (const auto& item : _talentItems) {
    if (item->CheckEffect(triggerType)) list.push_back(item.get());
  }
  return list;
}

void TalentController::CheckEffect(int32_t triggerType) {
  if (_talentItems.empty()) return;
  // No effect starts another check, so the reused list stays whole while it is walked.
  for (TalentItem* item : GetEffectList(triggerType)) item->OnEffect();
}

void TalentController::FightUpdate() { CheckEffect(SkillTriggerType::TimeInterval); }

// Talent bonuses for buffs count only for abnormal states; a buff in another state gets 0.
double TalentController::GetBuffPropValueDouble(const BuffItemConfig& buffInfo, int32_t propId) const {
  if (!CharacterStateType::CheckIsAbnormalState(buffInfo.state)) return 0;
  return _abnormalBuffProps.GetValueDouble(propId);
}
