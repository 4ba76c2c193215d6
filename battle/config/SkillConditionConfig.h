#pragma once
// Trigger conditions of passive skills, talents and raid features ("skillConditionCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class SkillConditionItemConfig {
 public:
  explicit SkillConditionItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t baseId = 0;  // stored values and bond pluses belong to the base id
  int32_t cKey = 0;    // SkillConditionType
  double value1 = 0;
  double value2 = 0;
};

class SkillConditionConfig {
 public:
  static inline const std::string tableName = "skillConditionCfg";
  static inline ConfigMap<SkillConditionItemConfig> configs;

  static const SkillConditionItemConfig& GetSkillConditionItemConfig(int32_t cfgId);
  // The same, with null where the row is missing or fails.
  static const SkillConditionItemConfig* FindSkillConditionItemConfig(int32_t cfgId);
};
