/*
 * Pairs a condition bonus record with a static map of such records.
 */
#pragma once
// Condition bonuses ("skillConditionPlusCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class SkillConditionPlusItemConfig {
 public:
  explicit SkillConditionPlusItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t targetBaseId = 0;
  double value1Plus = 0;
  double value2Plus = 0;
};

class SkillConditionPlusConfig {
 public:
  static inline const std::string tableName = "skillConditionPlusCfg";
  // Keyed by cfgId, not by targetBaseId, so a lookup by target would need a search.
  static inline ConfigMap<SkillConditionPlusItemConfig> configs;

  static const SkillConditionPlusItemConfig& GetSkillConditionPlusItemConfig(int32_t cfgId);
};
