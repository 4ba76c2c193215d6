/*
 * Reads an improvement row, its properties and two id lists, and serves the record by cfgId.
 */
#include "battle/config/SkillPropsPlusConfig.h"

#include "battle/config/ConfigRow.h"

// The parameter is cfgId because the member is called id, the reverse of the talent record.
SkillPropsPlusItemConfig::SkillPropsPlusItemConfig(int32_t cfgId) : id(cfgId) {
  FetchedRow fetched = FetchedRow::Single(SkillPropsPlusConfig::tableName, cfgId);
  const ConfigRow& row = fetched.row();
  props = row.Props("props");
  buffIds = row.IntList("buff_ids");
  skillEffectIds = row.IntList("skill_effect_ids");
}

const SkillPropsPlusItemConfig& SkillPropsPlusConfig::GetSkillPropsPlusItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillPropsPlusItemConfig>(cfgId); });
}
