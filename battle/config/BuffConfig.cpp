/*
 * Builds buff records from their rows on first lookup and returns the cached one afterwards.
 */
#include "battle/config/BuffConfig.h"

#include "battle/config/ConfigRow.h"

// Fields and columns differ in name in places: damageRate comes from "buff_damage", buffEffectId
// from "add_effect_id" and recoverHpRate from "recover_rate". Search for the column name when
// tracing table data.
BuffItemConfig::BuffItemConfig(int32_t id) : typeId(id) {
  FetchedRow fetched = FetchedRow::Single(BuffConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  groupId = row.Int("group_id");
  state = row.Int("state");
  replaceType = row.Int("replace_type");
  loopTime = row.Float("loop_time");
  lifeTime = row.Float("life_time");
  damageRate = row.Double("buff_damage");
  props = row.Props("props");
  buffEffectId = row.Int("add_effect_id");
  recoverHpRate = row.Double("recover_rate");
  recoverHp = row.Int("recover");
}

const BuffItemConfig& BuffConfig::GetBuffItemConfig(int32_t typeId) {
  return GetOrBuildConfig(configs, typeId, [&] { return std::make_unique<BuffItemConfig>(typeId); });
}
