/*
 * Reads a condition row into a record and offers it by reference or by pointer.
 */
#include "battle/config/SkillConditionConfig.h"

#include "battle/config/ConfigRow.h"

SkillConditionItemConfig::SkillConditionItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(SkillConditionConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  cKey = row.Int("condition_key");
  value1 = row.Double("val1");
  value2 = row.Double("val2");
}

const SkillConditionItemConfig& SkillConditionConfig::GetSkillConditionItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillConditionItemConfig>(cfgId); });
}

// Works on the same map and builder as the getter above, but returns a pointer that callers must
// test for null.
const SkillConditionItemConfig* SkillConditionConfig::FindSkillConditionItemConfig(int32_t cfgId) {
  return FindOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillConditionItemConfig>(cfgId); });
}
