/*
 * Holds hero data in two static caches, one by type and one by type and star level. Star level
 * records refer to base records instead of copying them, so the two caches are tied together.
 */
#pragma once
// Heroes ("heroBaseCfg") and their star levels ("heroStarLevelCfg", two keys).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/config/BaseProps.h"
#include "battle/config/ConfigCache.h"

class HeroBaseItemConfig {
 public:
  explicit HeroBaseItemConfig(int32_t typeId);

  int32_t typeId = 0;
  std::string name;
  int32_t quality = 0;
  int32_t camp = 0;
  int32_t heroType = 0;
  int32_t modelId = 0;
  std::string icon;
  int32_t showCdSkillBaseId = 0;
};

class HeroStarLevelItemConfig {
 public:
  HeroStarLevelItemConfig(int32_t typeId, int32_t starLevel);

  int32_t typeId = 0;
  // Not owned: it points to a record held by baseConfigs, which must not be cleared while star
  // level records are in use.
  const HeroBaseItemConfig* baseInfo = nullptr;  // shared by every star level of the type
  int32_t starLevel = 0;
  std::vector<int32_t> skillIds;
  // Null when the row has no props table.
  std::shared_ptr<const PropsMap> props;
};

class HeroBaseConfig {
 public:
  static inline const std::string tableName = "heroBaseCfg";
  static inline const std::string starLevelTableName = "heroStarLevelCfg";

  static inline ConfigMap<HeroBaseItemConfig> baseConfigs;
  // type id -> star level -> record
  static inline std::unordered_map<int32_t, ConfigMap<HeroStarLevelItemConfig>> configs;

  static const HeroBaseItemConfig& GetHeroBaseItemConfig(int32_t typeId);
  static const HeroStarLevelItemConfig& GetHeroStarLevelItemConfig(int32_t typeId, int32_t starLevel);
};
