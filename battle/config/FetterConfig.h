#pragma once
// Bonds and their tiers ("fetterCfg").
#include <cstdint>
#include <string>
#include <vector>

#include "battle/config/ConfigCache.h"

class ConfigRow;

class FetterEffectList {
 public:
  explicit FetterEffectList(const ConfigRow& row);

  int32_t count = 0;  // heroes of the bond on the field from which the tier applies
  std::vector<int32_t> effectIds;
};

class FetterItemConfig {
 public:
  explicit FetterItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  std::vector<FetterEffectList> effectList;
};

class FetterConfig {
 public:
  static inline const std::string tableName = "fetterCfg";
  static inline ConfigMap<FetterItemConfig> configs;

  static const FetterItemConfig& GetFetterItemConfig(int32_t cfgId);
};
