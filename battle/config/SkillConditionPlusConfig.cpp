/*
 * Reads a condition bonus row into a record and serves it by cfgId.
 */
#include "battle/config/SkillConditionPlusConfig.h"

#include "battle/config/ConfigRow.h"

SkillConditionPlusItemConfig::SkillConditionPlusItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(SkillConditionPlusConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  targetBaseId = row.Int("target_base_id");
  // The bonuses are stored as read; they are not added to a condition's values here.
  value1Plus = row.Double("value1_plus");
  value2Plus = row.Double("value2_plus");
}

const SkillConditionPlusItemConfig& SkillConditionPlusConfig::GetSkillConditionPlusItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillConditionPlusItemConfig>(cfgId); });
}
