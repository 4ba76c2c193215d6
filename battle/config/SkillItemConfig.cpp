/*
 * Fills a skill record from one row of the hero or monster table, whichever name the caller
 * passes. The constructor copies scalars, id lists and one nested position; the ids of bullets,
 * areas, buffs and effects are stored without looking their rows up.
 */
#include "battle/config/SkillItemConfig.h"

#include "battle/config/ConfigRow.h"

SkillInitPosition::SkillInitPosition(const ConfigRow& row)
    : type(row.Int("type")), offsetX(row.Float("offset_x")), offsetY(row.Float("offset_y")) {}

SkillItemConfig::SkillItemConfig(const std::string& tableName, int32_t id) : skillId(id) {
  FetchedRow fetched = FetchedRow::Single(tableName, id);
  const ConfigRow& row = fetched.row();
  skillBaseId = row.Int("base_id");
  skillType = row.Int("type");
  cd = row.Float("cd");
  commonCd = row.Float("common_cd");
  attackDistance = row.Double("attack_distance");
  aniAction = row.Text("ani_action");
  delayTime = row.Float("delay_time");
  // The bullet columns carry an ani_ prefix that the members drop.
  bulletId = row.Int("ani_bullet_id");
  bulletCount = row.Int("ani_bullet_count");
  bulletTimes = row.Int("ani_bullet_times");
  bulletInterval = row.Float("ani_bullet_interval");
  bulletParamId = row.Int("ani_bullet_param_id");
  bulletHitParamId = row.Int("ani_bullet_hit_param_id");
  aniEffectId = row.Int("ani_effect_id");
  aniEffectDelayTime = row.Float("ani_effect_delay_time");
  hitEffectId = row.Int("hit_effect_id");
  needTarget = row.Flag("need_target");
  releaseTargetType = row.Int("release_target_type");
  bulletTargetType = row.Int("bullet_target_type");
  aoeTargetType = row.Int("aoe_target_type");
  skillEffectTargetType = row.Int("effect_target_type");
  damageRate = row.Double("damage_rate");
  damageTimes = row.Int("damage_times");
  damageInterval = row.Float("damage_interval");
  // Assigned inside the callback, so a row without this table leaves the default position in
  // place.
  row.WithTable("init_position", [&](const ConfigRow& p) { initPosition = SkillInitPosition(p); });
  // There are two area ids: this one comes from ani_aoe_id, while hitAoeId comes from hit_aoe_id,
  // so the columns must not be swapped.
  aoeId = row.Int("ani_aoe_id");
  aoeCount = row.Int("ani_aoe_count");
  hitAoeId = row.Int("hit_aoe_id");
  activeFightLevel = row.Int("active_fight_lv");
  effectTargetCount = row.Int("effect_target_count");
  conditionIds = row.IntList("conditions");
  buffIds = row.IntList("buff_ids");
  skillEffectIds = row.IntList("skill_effect_ids");
  childSkills = row.IntList("child_skills");
}
