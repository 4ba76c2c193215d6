#pragma once
// Growth effects of a table the caller names (endless mode: "endlessEffectCfg"). Cached by id
// alone: once an id is cached, a lookup with another table name gives the cached record.
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class BaseEffectItemConfig {
 public:
  BaseEffectItemConfig(const std::string& tableName, int32_t cfgId);

  int32_t cfgId = 0;
  int32_t baseId = 0;
  int32_t effectType = 0;  // E_DevelopEnumDefine
  int32_t paramKey = 0;
  int32_t paramKey1 = 0;
  double paramValue1 = 0;
  int32_t paramKey2 = 0;
  double paramValue2 = 0;
  std::string desc;
  int32_t activeTimes = 0;  // 0: without limit
  int32_t effectCd = 0;
  float effectRate = 0;
};

class BaseEffectConfig {
 public:
  static inline ConfigMap<BaseEffectItemConfig> configs;

  static const BaseEffectItemConfig& GetBaseEffectItemConfig(const std::string& path, int32_t cfgId);
};
