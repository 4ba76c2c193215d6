/*
 * Reads one summon row into a record and hands the record out through the configs map.
 */
#include "battle/config/MonsterSummonConfig.h"

#include "battle/config/ConfigRow.h"

// The parameter is called id so that cfgId here means the member.
MonsterSummonItemConfig::MonsterSummonItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(MonsterSummonConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  monsterId = row.Int("monster_id");
  number = row.Int("number");
  interval = row.Float("interval");
}

const MonsterSummonItemConfig& MonsterSummonConfig::GetMonsterSummonItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<MonsterSummonItemConfig>(cfgId); });
}
