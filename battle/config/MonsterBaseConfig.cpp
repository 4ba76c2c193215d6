/*
 * Copies a monster row into a record, lists and props included, and serves it by type id through a
 * static map.
 */
#include "battle/config/MonsterBaseConfig.h"

#include "battle/config/ConfigRow.h"

MonsterItemConfig::MonsterItemConfig(int32_t id) : typeId(id) {
  FetchedRow fetched = FetchedRow::Single(MonsterBaseConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  baseId = row.Int("base_id");
  // These three texts must be present, or no record is made; absent numbers become 0 and absent
  // lists stay empty.
  name = row.RequiredText("name");
  desc = row.RequiredText("desc");
  fightIcon = row.RequiredText("fight_icon");
  quality = row.Int("quality");
  modelId = row.Int("model_id");
  exp = row.Int("exp");
  attackType = row.Int("attack_type");
  skillIds = row.IntList("skill_ids");
  immuneStates = row.IntList("immune_states");
  immuneEffects = row.IntList("immune_effects");
  props = row.Props("props");
}

const MonsterItemConfig& MonsterBaseConfig::GetMonsterItemConfig(int32_t typeId) {
  return GetOrBuildConfig(configs, typeId, [&] { return std::make_unique<MonsterItemConfig>(typeId); });
}
