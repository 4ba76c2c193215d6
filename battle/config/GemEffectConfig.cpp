/*
 * Copies a gem effect row into a record, and serves it by id through a static map.
 */
#include "battle/config/GemEffectConfig.h"

#include "battle/config/ConfigRow.h"

GemEffectItemConfig::GemEffectItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(GemEffectConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  // Absent numeric columns become 0 and an absent text becomes empty, so a sparse row still loads.
  baseId = row.Int("base_id");
  effectType = row.Int("effect_type");
  paramKey = row.Int("param_key");
  paramKey1 = row.Int("param_key1");
  paramValue1 = row.Double("param_value1");
  paramKey2 = row.Int("param_key2");
  paramValue2 = row.Double("param_value2");
  desc = row.Text("desc");
}

const GemEffectItemConfig& GemEffectConfig::GetGemEffectItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<GemEffectItemConfig>(cfgId); });
}
