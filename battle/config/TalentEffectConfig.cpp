/*
 * Builds talent effects as shared SkillEffectItemConfig records from the talent effect table.
 */
#include "battle/config/TalentEffectConfig.h"

const SkillEffectItemConfig& TalentEffectConfig::GetSkillEffectItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillEffectItemConfig>(tableName, cfgId); });
}
