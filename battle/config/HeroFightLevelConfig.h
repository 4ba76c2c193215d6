#pragma once
// Hero fight levels ("heroFightLevelCfg"): the attack and attack speed multipliers of a level.
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class HeroFightLevelItemConfig {
 public:
  explicit HeroFightLevelItemConfig(int32_t fightLevel);

  int32_t fightLevel = 0;
  double attackMulti = 0;
  double attackSpeedMulti = 0;
};

class HeroFightLevelConfig {
 public:
  static inline const std::string tableName = "heroFightLevelCfg";
  static inline ConfigMap<HeroFightLevelItemConfig> configs;

  static const HeroFightLevelItemConfig& GetHeroFightLevelItemConfig(int32_t fightLevel);
};
