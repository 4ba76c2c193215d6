/*
 * Reads the multipliers of a fight level into a record served by level from a static map.
 */
#include "battle/config/HeroFightLevelConfig.h"

#include "battle/config/ConfigRow.h"

HeroFightLevelItemConfig::HeroFightLevelItemConfig(int32_t level) : fightLevel(level) {
  FetchedRow fetched = FetchedRow::Single(HeroFightLevelConfig::tableName, level);
  const ConfigRow& row = fetched.row();
  // An absent multiplier reads as 0, not 1, so both columns need a value.
  attackMulti = row.Double("attack_multi");
  attackSpeedMulti = row.Double("attack_speed_multi");
}

const HeroFightLevelItemConfig& HeroFightLevelConfig::GetHeroFightLevelItemConfig(int32_t fightLevel) {
  return GetOrBuildConfig(configs, fightLevel, [&] { return std::make_unique<HeroFightLevelItemConfig>(fightLevel); });
}
