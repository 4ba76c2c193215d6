/*
 * Builds a monster skill record by passing its table name to SkillItemConfig.
 */
#include "battle/config/MonsterSkillConfig.h"

const SkillItemConfig& MonsterSkillConfig::Build(int32_t skillId) {
  return GetOrBuildConfig(configs, skillId, [&] { return std::make_unique<SkillItemConfig>(tableName, skillId); });
}
