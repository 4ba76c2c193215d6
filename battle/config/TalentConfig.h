/*
 * Pairs a talent record with a static map of such records.
 */
#pragma once
// Talents ("talentCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class TalentItemConfig {
 public:
  explicit TalentItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  // Not the map key: records are held by cfgId.
  int32_t baseId = 0;
  int32_t level = 0;
  int32_t conditionId = 0;
  int32_t effectId = 0;
};

class TalentConfig {
 public:
  static inline const std::string tableName = "talentCfg";
  static inline ConfigMap<TalentItemConfig> configs;

  static const TalentItemConfig& GetTalentItemConfig(int32_t cfgId);
};
