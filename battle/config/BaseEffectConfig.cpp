/*
 * Copies one effect row of a caller-named table into a typed record and hands out the cached copy.
 * The lookup runs the constructor on a miss only, so the table name is not even read on a hit.
 */
#include "battle/config/BaseEffectConfig.h"

#include "battle/config/ConfigRow.h"

BaseEffectItemConfig::BaseEffectItemConfig(const std::string& tableName, int32_t id) : cfgId(id) {
  // A failed row throws out of the constructor, so no half-filled record reaches the cache.
  FetchedRow fetched = FetchedRow::Single(tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  effectType = row.Int("effect_type");
  paramKey = row.Int("param_key");
  paramKey1 = row.Int("param_key1");
  paramValue1 = row.Double("param_value1");
  paramKey2 = row.Int("param_key2");
  paramValue2 = row.Double("param_value2");
  desc = row.Text("desc");
  activeTimes = row.Int("active_times");
  effectCd = row.Int("effect_cd");
  effectRate = row.Float("effect_rate");
}

const BaseEffectItemConfig& BaseEffectConfig::GetBaseEffectItemConfig(const std::string& path, int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<BaseEffectItemConfig>(path, cfgId); });
}
