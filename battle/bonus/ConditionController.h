#pragma once
// The stepping checker of a conditioned thing (a passive skill, a talent item, a raid feature
// item): per condition base id the counter value at which the condition last held.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "battle/config/SkillConditionValues.h"

class SkillConditionItemConfig;
class SkillConditionManager;

class ConditionController {
 public:
  ConditionController() = default;

  // Binds the owner's counters and empties the stored values.
  void Init(SkillConditionManager* mgr);
  // True when the condition holds on this trigger; a true result has advanced its stored value
  // by one step. A condition id without a record is a configuration fault (throws).
  bool CheckCondition(int32_t conditionId, int32_t triggerType);

  // The stored values of a base id; (0, 0), not stored, when none.
  SkillConditionValues GetLastConditionValues(int32_t baseId) const;
  void SetLastConditionValues(int32_t baseId, SkillConditionValues lastValues);
  // value1 / value2 plus the bond pluses of the condition's base id.
  double GetConditionValue1(const SkillConditionItemConfig& cfg) const;
  double GetConditionValue2(const SkillConditionItemConfig& cfg) const;

  SkillConditionManager* conditionMgr() const { return _conditionMgr; }

 private:
  std::unordered_map<int32_t, SkillConditionValues> _lastConditionValueDic;
  SkillConditionManager* _conditionMgr = nullptr;
};

// A condition record's value1 / value2 plus the pluses the active bonds give its base id.
double EffectiveConditionValue1(const SkillConditionItemConfig& cfg);
double EffectiveConditionValue2(const SkillConditionItemConfig& cfg);
// The battle's counters the conditions read beside their owner's: the battle clock and the
// monsters dead so far (0 without a battle).
double ConditionBattleTime();
double ConditionMonsterDeadCount();

// A passive skill's condition list: every condition in order with the trigger; false at the
// first that does not hold (those before it have advanced). An empty list holds.
bool CheckConditionList(ConditionController& controller, const std::vector<int32_t>& conditionIds,
                        int32_t triggerType);

// The baseline a hero passive skill stores when it becomes active: for each condition, in order,
// the owner's counter now (the battle clock, kills, deaths, releases), so counting starts there.
// A condition id without a record is skipped.
void RecordConditionBaseline(ConditionController& controller, const std::vector<int32_t>& conditionIds);
