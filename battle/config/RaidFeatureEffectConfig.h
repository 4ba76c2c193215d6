/*
 * Keeps raid feature effects in a map of their own, using the common effect record.
 */
#pragma once
// Raid feature effects ("raidFeatureEffectCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"
#include "battle/config/SkillEffectItemConfig.h"

class RaidFeatureEffectConfig {
 public:
  static inline const std::string tableName = "raidFeatureEffectCfg";
  // Separate from the hero, monster and talent maps, so equal ids do not clash.
  static inline ConfigMap<SkillEffectItemConfig> configs;

  static const SkillEffectItemConfig& GetSkillEffectItemConfig(int32_t cfgId);
};
