#pragma once
// One owned talent: its record and its own condition checker on the talents' shared counters.
#include <cstdint>

#include "battle/bonus/ConditionController.h"

class SkillConditionManager;
class TalentItemConfig;

class TalentItem {
 public:
  const TalentItemConfig* info = nullptr;

  void Init(const TalentItemConfig& itemCfg, SkillConditionManager* skillConditionManager);
  bool CheckEffect(int32_t triggerType);
  // Applies the talent's effect on the battle's talent controller.
  void OnEffect();

 private:
  ConditionController _conditionCtrl;
};
