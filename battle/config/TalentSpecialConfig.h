#pragma once
// Special talents by unlock index ("specialTalentCfg"), read whole.
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class TalentSpecialItemConfig {
 public:
  explicit TalentSpecialItemConfig(int32_t talentIndex);

  int32_t talentIndex = 0;
  int32_t talentCfgId = 0;
};

class TalentSpecialConfig {
 public:
  static inline const std::string tableName = "specialTalentCfg";
  static inline OrderedConfigMap<TalentSpecialItemConfig> configs;

  // The whole map; filled first while it holds no entry.
  static const OrderedConfigMap<TalentSpecialItemConfig>& GetTalentSpecialConfig();
  // Fills the map with a record of every key of the whole table; when any row fails, nothing
  // is kept.
  static void InitConfig();
  static const TalentSpecialItemConfig& GetTalentSpecialItemConfig(int32_t idx);
};
