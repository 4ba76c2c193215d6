/*
 * Reads a bullet's hit row into a flat record and serves it through the configs map.
 */
#include "battle/config/SkillBulletHitParamConfig.h"

#include "battle/config/ConfigRow.h"

SkillBulletHitParamItemConfig::SkillBulletHitParamItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(SkillBulletHitParamConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  // The area, split bullet and hit effect columns are stored as ids; nothing is looked up here, so
  // an id without a row is not noticed while loading.
  aoeId = row.Int("aoe_id");
  splitBulletId = row.Int("split_bullet_id");
  splitBulletCount = row.Int("split_bullet_count");
  splitBulletHitEffectId = row.Int("split_bullet_hit_effect_id");
  damageRate = row.Double("damage_rate");
  isTriggerSkillEffect = row.Flag("is_trigger_skill_effect");
}

const SkillBulletHitParamItemConfig& SkillBulletHitParamConfig::GetSkillBulletHitParamItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillBulletHitParamItemConfig>(cfgId); });
}
