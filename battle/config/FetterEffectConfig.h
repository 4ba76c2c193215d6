/*
 * Serves bond effect records by id from a static map of their own.
 */
#pragma once
// Bond effects ("fetterEffectCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"
#include "battle/config/SkillEffectItemConfig.h"

class FetterEffectConfig {
 public:
  static inline const std::string tableName = "fetterEffectCfg";
  // Owns the records that returned references point to.
  static inline ConfigMap<SkillEffectItemConfig> configs;

  static const SkillEffectItemConfig& GetSkillEffectItemConfig(int32_t cfgId);
};
