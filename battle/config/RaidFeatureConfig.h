/*
 * Keeps two static maps of one record type, one for each kind of feature, with an accessor for
 * each.
 */
#pragma once
// Raid features: enhancements ("raidFeatureEnhancementCfg") and reductions
// ("raidFeatureReductionCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

// The record does not store which table it came from; only the map it sits in tells.
class RaidFeatureItemConfig {
 public:
  RaidFeatureItemConfig(const std::string& tableName, int32_t cfgId);

  int32_t cfgId = 0;
  // Kept as an id; the constructor does not look the condition up.
  int32_t conditionId = 0;
  int32_t effectId = 0;
};

class RaidFeatureConfig {
 public:
  static inline const std::string enhancementTableName = "raidFeatureEnhancementCfg";
  static inline const std::string reductionTableName = "raidFeatureReductionCfg";
  static inline ConfigMap<RaidFeatureItemConfig> enhancementConfigs;
  static inline ConfigMap<RaidFeatureItemConfig> reductionConfigs;

  static const RaidFeatureItemConfig& GetRaidFeatureEnhancementItemConfig(int32_t cfgId);
  static const RaidFeatureItemConfig& GetRaidFeatureReductionItemConfig(int32_t cfgId);
};
