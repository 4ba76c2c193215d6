/*
 * Fills the shared effect record from a row of whichever table the caller names.
 */
#include "battle/config/SkillEffectItemConfig.h"

#include "battle/config/ConfigRow.h"

// The record keeps the id but not the table name.
SkillEffectItemConfig::SkillEffectItemConfig(const std::string& tableName, int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  effectType = row.Int("effect_type");
  paramId = row.Int("param_id");
  paramKey = row.Int("param_key");
  paramValue1 = row.Double("param_value1");
}
