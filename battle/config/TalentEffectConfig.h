/*
 * Keeps talent effects in their own map, using the common effect record.
 */
#pragma once
// Talent effects ("talentEffectCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"
#include "battle/config/SkillEffectItemConfig.h"

class TalentEffectConfig {
 public:
  static inline const std::string tableName = "talentEffectCfg";
  // Effects of other kinds have separate maps, so ids may repeat between them.
  static inline ConfigMap<SkillEffectItemConfig> configs;

  static const SkillEffectItemConfig& GetSkillEffectItemConfig(int32_t cfgId);
};
