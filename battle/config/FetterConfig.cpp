/*
 * Builds a bond record from its script row, with one FetterEffectList per element of
 * "effect_list", in table order.
 */
#include "battle/config/FetterConfig.h"

#include "battle/config/ConfigRow.h"

FetterEffectList::FetterEffectList(const ConfigRow& row)
    : count(row.Int("count")), effectIds(row.IntList("effect_ids")) {}

FetterItemConfig::FetterItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(FetterConfig::tableName, id);
  // An absent list gives no tiers; an element that is not a table fails the record.
  effectList = fetched.row().RecordList<FetterEffectList>("effect_list");
}

const FetterItemConfig& FetterConfig::GetFetterItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<FetterItemConfig>(cfgId); });
}
