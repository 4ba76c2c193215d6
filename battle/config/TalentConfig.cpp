/*
 * Reads a talent row into a record and serves it by cfgId.
 */
#include "battle/config/TalentConfig.h"

#include "battle/config/ConfigRow.h"

TalentItemConfig::TalentItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(TalentConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  level = row.Int("level");
  // Condition and effect stay plain ids; their rows are not loaded here.
  conditionId = row.Int("condition_id");
  effectId = row.Int("effect_id");
}

const TalentItemConfig& TalentConfig::GetTalentItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<TalentItemConfig>(cfgId); });
}
