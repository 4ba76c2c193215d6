#pragma once
// One added develop effect: its record, how often it has fired, and its condition set.
#include <cstdint>
#include <vector>

#include "battle/bonus/EffectConditionController.h"

class BaseEffectItemConfig;
class SkillConditionItemConfig;
class SkillConditionManager;

class DevelopBaseItem {
 public:
  int32_t activeTimes = 0;
  EffectConditionController conditionCtrl;

  void Init(const BaseEffectItemConfig& effectCfg, const SkillConditionManager* conditionManager,
            const std::vector<const SkillConditionItemConfig*>& conditionCfgList);
  // False once it has fired as often as its record allows (0: without limit).
  bool CheckEffect(int32_t triggerType);
  void ReadyEffect() { ++activeTimes; }
  void OnEffect() { conditionCtrl.RecordAllItem(); }
  const BaseEffectItemConfig& Info() const { return *_info; }

 private:
  const BaseEffectItemConfig* _info = nullptr;
};
