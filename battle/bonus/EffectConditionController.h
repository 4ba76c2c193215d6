#pragma once
// The condition set of one develop effect: every item must hold. An item stays met once its
// interval is reached, and the effect's firing resets them all, so the next interval counts from
// the firing.
#include <cstdint>
#include <map>
#include <vector>

class SkillConditionItemConfig;
class SkillConditionManager;

class EffectConditionItem {
 public:
  EffectConditionItem(int32_t cfgId, const SkillConditionItemConfig& cfg) : cfgId(cfgId), conditionCfg(&cfg) {}

  int32_t cfgId = 0;
  bool isMeet = false;
  const SkillConditionItemConfig* conditionCfg = nullptr;
  double valueRecord = 0;  // the counted value at the last firing

  double GetConditionValue1(const SkillConditionItemConfig& cfg) const;
  double GetConditionValue2(const SkillConditionItemConfig& cfg) const;
  // The counted value now; needValue gets the amount needed.
  double GetCurValue(const SkillConditionManager* mgr, double& needValue) const;
  bool Check(const SkillConditionManager* mgr);
  void OnEffectRecord(const SkillConditionManager* mgr);
};

class EffectConditionController {
 public:
  void Init(const SkillConditionManager* mgr, const std::vector<const SkillConditionItemConfig*>& records);
  // True when the whole set holds; only a trigger whose kind has items checks anything.
  bool CheckCondition(int32_t triggerType);
  bool CheckAllItemState() const;
  void RecordAllItem();

  const std::map<int32_t, std::vector<EffectConditionItem>>& items() const { return itemsDic; }

 private:
  const SkillConditionManager* conditionMgr = nullptr;
  // kind -> its items in record order
  std::map<int32_t, std::vector<EffectConditionItem>> itemsDic;
};
