/*
 * Decides whether a condition holds by comparing a running battle counter with a stored mark. For
 * counted conditions CheckCondition wants the matching trigger and a counter that has moved at
 * least the needed value past the mark; success moves the mark on by that value.
 * RecordConditionBaseline sets the marks to the present counters, so that earlier progress does
 * not count; without stored marks counting starts from 0.
 */
#include "battle/bonus/ConditionController.h"

#include "battle/config/BaseProps.h"
#include "battle/config/BattleConstants.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillConditionManager.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/config/SkillConditionPlusConfig.h"
#include "battle/field/BattleFieldManager.h"

double ConditionBattleTime() { return FightTickUtils::CurBattleTime(); }

double ConditionMonsterDeadCount() {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->monsterBirthLogic ? field->monsterBirthLogic->monsterDeadCount : 0;
}

namespace {

const std::vector<const SkillConditionPlusItemConfig*>* ConditionPlusList(int32_t baseId) {
  BattleFieldManager* field = BattleFieldManager::ins;
  // Null means no pluses to both functions below, which then return the record's own value.
  return field && field->fetterInfo ? field->fetterInfo->GetConditionPlusList(baseId) : nullptr;
}

}  // namespace

double EffectiveConditionValue1(const SkillConditionItemConfig& cfg) {
  // Summed anew at each call, so a change in the bonds counts from the next check. A value1 of 10
  // with pluses 2 and 3 gives 15, and the record itself is not altered.
  double value = cfg.value1;
  if (const auto* plusList = ConditionPlusList(cfg.baseId))
    for (const SkillConditionPlusItemConfig* plus : *plusList) value += plus->value1Plus;
  return value;
}

double EffectiveConditionValue2(const SkillConditionItemConfig& cfg) {
  double value = cfg.value2;
  if (const auto* plusList = ConditionPlusList(cfg.baseId))
    for (const SkillConditionPlusItemConfig* plus : *plusList) value += plus->value2Plus;
  return value;
}

void ConditionController::Init(SkillConditionManager* mgr) {
  _conditionMgr = mgr;
  _lastConditionValueDic.clear();
}

SkillConditionValues ConditionController::GetLastConditionValues(int32_t baseId) const {
  auto it = _lastConditionValueDic.find(baseId);
  return it == _lastConditionValueDic.end() ? SkillConditionValues() : it->second;
}

void ConditionController::SetLastConditionValues(int32_t baseId, SkillConditionValues lastValues) {
  _lastConditionValueDic[baseId] = lastValues;
}

double ConditionController::GetConditionValue1(const SkillConditionItemConfig& cfg) const {
  return EffectiveConditionValue1(cfg);
}

double ConditionController::GetConditionValue2(const SkillConditionItemConfig& cfg) const {
  return EffectiveConditionValue2(cfg);
}

bool ConditionController::CheckCondition(int32_t conditionId, int32_t triggerType) {
  const SkillConditionItemConfig& cfg = SkillConditionConfig::GetSkillConditionItemConfig(conditionId);
  // Looked up by base id, so condition ids with the same base id share their progress.
  SkillConditionValues marks = GetLastConditionValues(cfg.baseId);
  const double value1 = GetConditionValue1(cfg);
  const double value2 = GetConditionValue2(cfg);

  double counted = 0;
  // This points into the local copy, so a failed check changes nothing stored.
  double* mark = &marks.value1;
  double need = value1;
  switch (cfg.cKey) {
    case SkillConditionType::ActiveSkill:
    case SkillConditionType::HeroListChange:
    case SkillConditionType::WaveEnd:
      // These conditions count nothing: the matching trigger alone decides and no mark moves.
      return triggerType == cfg.cKey;
    case SkillConditionType::ReleaseSkill:
      if (triggerType != cfg.cKey) return false;
      // The watched skill is the effective value1, bond pluses included.
      counted = _conditionMgr ? _conditionMgr->GetSkillReleaseTimes(BaseProps::TruncateToInt(value1)) : 0;
      // Here value1 holds a skill id, so the needed count and its mark are the second values.
      mark = &marks.value2;
      need = value2;
      break;
    case SkillConditionType::KillMonster:
      if (triggerType != cfg.cKey) return false;
      counted = _conditionMgr ? _conditionMgr->killCount : 0;
      break;
    case SkillConditionType::TimeInterval:
      if (triggerType != cfg.cKey) return false;
      counted = ConditionBattleTime();
      break;
    case SkillConditionType::MonsterDead:
      if (triggerType != cfg.cKey) return false;
      counted = ConditionMonsterDeadCount();
      break;
    case SkillConditionType::KillSpecialMonster:
      if (triggerType != cfg.cKey) return false;
      counted = _conditionMgr ? _conditionMgr->killSpecialMonsterCount : 0;
      break;
    default:
      return false;
  }
  // The mark moves by need, not up to the counter, so a surplus carries over. With need 5, mark 0
  // and a count of 12, two checks succeed (marks 5 and 10) and the third fails because 2 < 5.
  if (counted - *mark < need) return false;
  *mark += need;
  SetLastConditionValues(cfg.baseId, marks);
  return true;
}

bool CheckConditionList(ConditionController& controller, const std::vector<int32_t>& conditionIds,
                        int32_t triggerType) {
  // Conditions after the first failure are not asked, so their marks stay where they are.
  for (int32_t id : conditionIds)
    if (!controller.CheckCondition(id, triggerType)) return false;
  return true;
}

void RecordConditionBaseline(ConditionController& controller, const std::vector<int32_t>& conditionIds) {
  const SkillConditionManager* mgr = controller.conditionMgr();
  for (int32_t id : conditionIds) {
    const SkillConditionItemConfig* cfg = SkillConditionConfig::FindSkillConditionItemConfig(id);
    if (!cfg) continue;
    SkillConditionValues values;
    switch (cfg->cKey) {
      case SkillConditionType::ReleaseSkill:
        values.value1 = cfg->value1;
        values.value2 = mgr ? mgr->GetSkillReleaseTimes(BaseProps::TruncateToInt(cfg->value1)) : 0;
        break;
      // With 30 kills so far and a need of 10, the condition first holds at 40 kills instead of
      // three times on old ones.
      case SkillConditionType::KillMonster: values.value1 = mgr ? mgr->killCount : 0; break;
      case SkillConditionType::TimeInterval: values.value1 = ConditionBattleTime(); break;
      case SkillConditionType::MonsterDead: values.value1 = ConditionMonsterDeadCount(); break;
      case SkillConditionType::KillSpecialMonster: values.value1 = mgr ? mgr->killSpecialMonsterCount : 0; break;
      // Conditions decided by their trigger alone keep default values, which their check does not
      // use.
      default: break;
    }
    // This replaces any earlier mark, so another call restarts the counting.
    controller.SetLastConditionValues(cfg->baseId, values);
  }
}
