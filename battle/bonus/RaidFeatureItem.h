#pragma once
// One raid feature: a condition on its own counters and one effect row of "raidFeatureEffectCfg".
#include <cstdint>

#include "battle/bonus/ConditionController.h"

class RaidFeatureItemConfig;
class SkillConditionManager;

class RaidFeatureItem {
 public:
  ConditionController conditionCtrl;
  const RaidFeatureItemConfig* info = nullptr;

  void Init(const RaidFeatureItemConfig& itemCfg, SkillConditionManager* skillConditionManager);
  bool CheckEffect(int32_t triggerType);
  // Applies the effect row on the battle's feature provider (none without a battle).
  void OnEffect();
};
