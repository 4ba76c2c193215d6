#pragma once
// A monster's passive skill, released by triggers when its conditions hold and its cooldown has run.
#include <cstdint>
#include <memory>

#include "battle/SkillBaseItem.h"
#include "battle/bonus/ConditionController.h"

class SkillConditionManager;

class MonsterPassiveSkillItem : public MonsterSkillBaseItem {
 public:
  void InitConditionController(SkillConditionManager* skillConditionManager);
  // The condition list with this trigger (its stored values advance even when a later test fails).
  bool CheckSkillConditionList(int32_t triggerType);
  bool CheckRelease(int32_t triggerType);

 private:
  std::unique_ptr<ConditionController> _conditionCtrl;
};
