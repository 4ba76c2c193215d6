/*
 * Defines the native copy of a gem effect row and the static map that serves it by id.
 */
#pragma once
// Gem effects ("gemEffectCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class GemEffectItemConfig {
 public:
  explicit GemEffectItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t baseId = 0;
  int32_t effectType = 0;  // GemEffectEnum
  int32_t paramKey = 0;
  int32_t paramKey1 = 0;
  // Kept as double, so a fractional value is not rounded as the integer keys are.
  double paramValue1 = 0;
  int32_t paramKey2 = 0;
  double paramValue2 = 0;
  std::string desc;
};

class GemEffectConfig {
 public:
  static inline const std::string tableName = "gemEffectCfg";
  static inline ConfigMap<GemEffectItemConfig> configs;

  static const GemEffectItemConfig& GetGemEffectItemConfig(int32_t cfgId);
};
