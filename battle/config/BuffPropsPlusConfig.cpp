/*
 * Loads buff improvement rows, building each record once and serving it from the cache from then
 * on.
 */
#include "battle/config/BuffPropsPlusConfig.h"

#include "battle/config/ConfigRow.h"

// The row is fetched by the improvement's own id; the buff base it targets is just another column
// read from it.
BuffPropsPlusItemConfig::BuffPropsPlusItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(BuffPropsPlusConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  targetBaseId = row.Int("target_base_id");
  lifeTimePlus = row.Float("life_time_plus");
  damagePlus = row.Double("buff_damage_plus");
  props = row.Props("props");
}

const BuffPropsPlusItemConfig& BuffPropsPlusConfig::GetBuffPropsPlusItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<BuffPropsPlusItemConfig>(cfgId); });
}
