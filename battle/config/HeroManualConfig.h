#pragma once
// The hero handbook of bonds ("heroManualCfg"), read whole.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/config/ConfigCache.h"

class HeroManualItemConfig {
 public:
  explicit HeroManualItemConfig(int32_t fetterId);

  int32_t fetterId = 0;
  std::string name;
  // The first element of each element of "type_ids".
  std::vector<int32_t> typeIds;
};

class HeroManualConfig {
 public:
  static inline const std::string tableName = "heroManualCfg";
  static inline OrderedConfigMap<HeroManualItemConfig> configs;

  // The whole map; filled first while it holds no entry.
  static const OrderedConfigMap<HeroManualItemConfig>& GetHeroManualConfig();
  static const HeroManualItemConfig& GetHeroManualItemConfig(int32_t fetterId);
  // Fills the map with a record of every key of the whole table; when any row fails, nothing
  // is kept.
  static void InitConfig();
};
