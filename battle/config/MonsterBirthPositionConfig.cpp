/*
 * Reads the birth line of a monster quality into a record served from a static map.
 */
#include "battle/config/MonsterBirthPositionConfig.h"

#include "battle/config/ConfigRow.h"

MonsterBirthPositionItemConfig::MonsterBirthPositionItemConfig(int32_t q) : quality(q) {
  // The quality is itself the row id, so each quality in use needs its own row.
  FetchedRow fetched = FetchedRow::Single(MonsterBirthPositionConfig::tableName, q);
  const ConfigRow& row = fetched.row();
  minX = row.Float("min_x");
  maxX = row.Float("max_x");
  y = row.Float("y");
}

const MonsterBirthPositionItemConfig& MonsterBirthPositionConfig::GetMonsterBirthPositionItemConfig(int32_t quality) {
  return GetOrBuildConfig(configs, quality, [&] { return std::make_unique<MonsterBirthPositionItemConfig>(quality); });
}
