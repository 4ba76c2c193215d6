/*
 * Builds hero records at two levels: a base record per type, and a star level record per type and
 * star that points to the base one. Asking for a star level therefore loads the base record too.
 */
#include "battle/config/HeroBaseConfig.h"

#include "battle/config/ConfigRow.h"

HeroBaseItemConfig::HeroBaseItemConfig(int32_t id) : typeId(id) {
  FetchedRow fetched = FetchedRow::Single(HeroBaseConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  name = row.RequiredText("name");
  quality = row.Int("quality");
  camp = row.Int("camp");
  heroType = row.Int("type");
  modelId = row.Int("model_id");
  icon = row.RequiredText("icon");
  showCdSkillBaseId = row.Int("cd_skill_base_id");
}

HeroStarLevelItemConfig::HeroStarLevelItemConfig(int32_t type, int32_t star) : typeId(type), starLevel(star) {
  // Resolved first, so a type without a readable base row fails here and baseInfo is never left
  // null.
  baseInfo = &HeroBaseConfig::GetHeroBaseItemConfig(type);
  FetchedRow fetched = FetchedRow::TwoKey(HeroBaseConfig::starLevelTableName, type, star);
  const ConfigRow& row = fetched.row();
  skillIds = row.IntList("skill_ids");
  props = row.Props("props");
}

const HeroBaseItemConfig& HeroBaseConfig::GetHeroBaseItemConfig(int32_t typeId) {
  return GetOrBuildConfig(baseConfigs, typeId, [&] { return std::make_unique<HeroBaseItemConfig>(typeId); });
}

const HeroStarLevelItemConfig& HeroBaseConfig::GetHeroStarLevelItemConfig(int32_t typeId, int32_t starLevel) {
  // Creates an empty inner map for a type seen for the first time; it remains even if the build
  // below throws.
  ConfigMap<HeroStarLevelItemConfig>& levels = configs[typeId];
  return GetOrBuildConfig(levels, starLevel,
                          [&] { return std::make_unique<HeroStarLevelItemConfig>(typeId, starLevel); });
}
