/*
 * Serves the monster replacements of a wave, with the wave number capped at the length of the
 * script table.
 */
#include "battle/config/EndlessWaveMonsterConfig.h"

#include "battle/config/ConfigRow.h"

EndlessWaveMonsterItemConfig::EndlessWaveMonsterItemConfig(int32_t id) : waveId(id) {
  FetchedRow fetched = FetchedRow::Single(EndlessWaveMonsterConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  bool isTable = row.WithTable("monster_id", [&](const ConfigRow& ids) {
    ids.ForEachPair([&](lua_State*, int key, int value) {
      int32_t from = ids.IntAt(key, "key");
      monsterIDs[from] = ids.IntAt(value, "value of key " + std::to_string(from));
    });
  });
  // An empty table passes; only an absent or non-table column fails.
  if (!isTable) row.Fail("monster_id", "a table expected");
}

int32_t EndlessWaveMonsterConfig::MaxWaveId() {
  // 0 means not read yet, so an empty table is measured again on each call.
  if (maxWaveId == 0) {
    FetchedRow whole = FetchedRow::Whole(tableName);
    maxWaveId = static_cast<int32_t>(lua_objlen(whole.row().L(), whole.row().index()));
  }
  return maxWaveId;
}

const EndlessWaveMonsterItemConfig& EndlessWaveMonsterConfig::GetEndlessWaveMonsterItemConfig(int32_t waveId) {
  int32_t maxId = MaxWaveId();
  // Capped before the lookup so later waves share one record: with 30 waves, 45 looks up 30.
  if (waveId > maxId) waveId = maxId;
  return GetOrBuildConfig(configs, waveId, [&] { return std::make_unique<EndlessWaveMonsterItemConfig>(waveId); });
}
