/*
 * Loads enhancement and reduction rows with one record type; the accessor chooses both the table
 * and the map.
 */
#include "battle/config/RaidFeatureConfig.h"

#include "battle/config/ConfigRow.h"

// The table comes from the caller because the same two columns are read from either table.
RaidFeatureItemConfig::RaidFeatureItemConfig(const std::string& tableName, int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(tableName, id);
  const ConfigRow& row = fetched.row();
  conditionId = row.Int("condition_id");
  effectId = row.Int("effect_id");
}

// Map and table name must belong together; mixing them would file reductions as enhancements.
const RaidFeatureItemConfig& RaidFeatureConfig::GetRaidFeatureEnhancementItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(enhancementConfigs, cfgId,
                          [&] { return std::make_unique<RaidFeatureItemConfig>(enhancementTableName, cfgId); });
}

const RaidFeatureItemConfig& RaidFeatureConfig::GetRaidFeatureReductionItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(reductionConfigs, cfgId,
                          [&] { return std::make_unique<RaidFeatureItemConfig>(reductionTableName, cfgId); });
}
