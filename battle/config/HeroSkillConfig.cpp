/*
 * Builds a hero skill record when the inline lookup finds none.
 */
#include "battle/config/HeroSkillConfig.h"

const SkillItemConfig& HeroSkillConfig::Build(int32_t skillId) {
  return GetOrBuildConfig(configs, skillId, [&] { return std::make_unique<SkillItemConfig>(tableName, skillId); });
}
