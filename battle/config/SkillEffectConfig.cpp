/*
 * Builds hero and monster effects with one record type, giving each side its own table and map.
 */
#include "battle/config/SkillEffectConfig.h"

const SkillEffectItemConfig& SkillEffectConfig::GetHeroSkillEffectItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(heroConfigs, cfgId,
                          [&] { return std::make_unique<SkillEffectItemConfig>(heroTableName, cfgId); });
}

// Map and table name must both be the monster ones, or the two sides would mix.
const SkillEffectItemConfig& SkillEffectConfig::GetMonsterSkillEffectItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(monsterConfigs, cfgId,
                          [&] { return std::make_unique<SkillEffectItemConfig>(monsterTableName, cfgId); });
}
