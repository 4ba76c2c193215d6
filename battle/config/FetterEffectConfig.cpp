/*
 * Builds bond effect records by passing this table's name to the SkillEffectItemConfig
 * constructor.
 */
#include "battle/config/FetterEffectConfig.h"

const SkillEffectItemConfig& FetterEffectConfig::GetSkillEffectItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillEffectItemConfig>(tableName, cfgId); });
}
