/*
 * Reads an effect bonus row into a record and serves it by cfgId.
 */
#include "battle/config/SkillEffectPropsPlusConfig.h"

#include "battle/config/ConfigRow.h"

SkillEffectPropsPlusItemConfig::SkillEffectPropsPlusItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(SkillEffectPropsPlusConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  targetBaseId = row.Int("target_base_id");
  // The only bonus value in this record; condition bonuses have a second one.
  value1Plus = row.Double("value1_plus");
}

const SkillEffectPropsPlusItemConfig& SkillEffectPropsPlusConfig::GetSkillEffectPropsPlusItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillEffectPropsPlusItemConfig>(cfgId); });
}
