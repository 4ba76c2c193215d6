/*
 * Builds raid feature effects as shared SkillEffectItemConfig records, read from this class's
 * table.
 */
#include "battle/config/RaidFeatureEffectConfig.h"

const SkillEffectItemConfig& RaidFeatureEffectConfig::GetSkillEffectItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillEffectItemConfig>(tableName, cfgId); });
}
