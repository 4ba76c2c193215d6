/*
 * Turns one area row, with its optional nested box, into a record and serves it by cfgId.
 */
#include "battle/config/SkillAoeConfig.h"

#include "battle/config/ConfigRow.h"

SkillAoeBoxBounding::SkillAoeBoxBounding(const ConfigRow& row)
    : width(row.Float("width")), height(row.Float("height")), radius(row.Float("radius")) {}

SkillAoeItemConfig::SkillAoeItemConfig(int32_t id) : cfgId(id) {
  // Stays a named local because row is read from it until the constructor ends.
  FetchedRow fetched = FetchedRow::Single(SkillAoeConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  modelId = row.Int("model_id");
  beginTime = row.Float("begin_effect_time");
  lifeTime = row.Float("life_time");
  loopTime = row.Float("loop_time");
  showType = row.Int("show_type");
  // The box is built inside the callback, so an empty boxBounding can be told apart from a box
  // whose sizes are all 0.
  row.WithTable("box_bounding", [&](const ConfigRow& b) { boxBounding.emplace(b); });
  isTriggerSkillEffect = row.Flag("is_trigger_skill_effect");
  damageRate = row.Double("damage_rate");
}

const SkillAoeItemConfig& SkillAoeConfig::GetSkillAoeItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<SkillAoeItemConfig>(cfgId); });
}
