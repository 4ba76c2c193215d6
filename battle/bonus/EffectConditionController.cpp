/*
 * Measures progress toward conditions against a snapshot instead of resetting any counter, so many
 * effects can share the same counts and clock. CheckCondition latches the items of the trigger's
 * kind, then asks whether the whole set is latched. RecordAllItem, run after the effect has fired,
 * clears the latches and takes new snapshots in valueRecord.
 */
#include "battle/bonus/EffectConditionController.h"

#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/SkillConditionManager.h"
#include "battle/bonus/ConditionController.h"
#include "battle/config/SkillConditionConfig.h"

double EffectConditionItem::GetConditionValue1(const SkillConditionItemConfig& cfg) const {
  return EffectiveConditionValue1(cfg);
}

double EffectConditionItem::GetConditionValue2(const SkillConditionItemConfig& cfg) const {
  return EffectiveConditionValue2(cfg);
}

double EffectConditionItem::GetCurValue(const SkillConditionManager* mgr, double& needValue) const {
  const SkillConditionItemConfig& cfg = *conditionCfg;
  needValue = GetConditionValue1(cfg);
  switch (cfg.cKey) {
    case SkillConditionType::ReleaseSkill:
      // Here value1 names the skill, so the amount needed comes from value2.
      needValue = GetConditionValue2(cfg);
      // The watched skill is the record's own value1, without bond pluses.
      return mgr ? mgr->GetSkillReleaseTimes(BaseProps::TruncateToInt(cfg.value1)) : 0;
    case SkillConditionType::KillMonster: return mgr ? mgr->killCount : 0;
    case SkillConditionType::TimeInterval: return ConditionBattleTime();
    case SkillConditionType::MonsterDead: return ConditionMonsterDeadCount();
    case SkillConditionType::KillSpecialMonster: return mgr ? mgr->killSpecialMonsterCount : 0;
    // An unhandled kind stays at 0 and is met only when its need is 0 or less.
    default: return 0;
  }
}

bool EffectConditionItem::Check(const SkillConditionManager* mgr) {
  if (isMeet) return true;
  double need = 0;
  double cur = GetCurValue(mgr, need);
  // With a need of 10 and a snapshot of 25, the item is met once the count reaches 35.
  isMeet = need <= cur - valueRecord;
  return isMeet;
}

void EffectConditionItem::OnEffectRecord(const SkillConditionManager* mgr) {
  isMeet = false;
  double need = 0;
  valueRecord = GetCurValue(mgr, need);
}

void EffectConditionController::Init(const SkillConditionManager* mgr,
                                     const std::vector<const SkillConditionItemConfig*>& records) {
  conditionMgr = mgr;
  itemsDic.clear();
  for (const SkillConditionItemConfig* cfg : records) itemsDic[cfg->cKey].emplace_back(cfg->cfgId, *cfg);
}

bool EffectConditionController::CheckCondition(int32_t triggerType) {
  auto it = itemsDic.find(triggerType);
  if (it == itemsDic.end()) return false;
  bool allHeld = true;
  // Check stands before && so that it runs for every item; the other way round, one failure would
  // stop later items from latching.
  for (EffectConditionItem& item : it->second) allHeld = item.Check(conditionMgr) && allHeld;
  // Items of other kinds are not measured here, only their latches are read.
  return allHeld && CheckAllItemState();
}

bool EffectConditionController::CheckAllItemState() const {
  for (const auto& [kind, list] : itemsDic) {
    for (const EffectConditionItem& item : list) {
      if (!item.isMeet) return false;
    }
  }
  return true;
}

void EffectConditionController::RecordAllItem() {
  for (auto& [kind, list] : itemsDic) {
    for (EffectConditionItem& item : list) item.OnEffectRecord(conditionMgr);
  }
}
