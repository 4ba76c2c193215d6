/*
 * Pairs an effect bonus record with a static map of such records.
 */
#pragma once
// Effect value bonuses ("skillEffectPropsPlusCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class SkillEffectPropsPlusItemConfig {
 public:
  explicit SkillEffectPropsPlusItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  // Read from its own column and not used as the map key, which is cfgId.
  int32_t targetBaseId = 0;
  double value1Plus = 0;
};

class SkillEffectPropsPlusConfig {
 public:
  static inline const std::string tableName = "skillEffectPropsPlusCfg";
  static inline ConfigMap<SkillEffectPropsPlusItemConfig> configs;

  static const SkillEffectPropsPlusItemConfig& GetSkillEffectPropsPlusItemConfig(int32_t cfgId);
};
