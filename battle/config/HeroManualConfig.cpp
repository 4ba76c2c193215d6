/*
 * Loads the whole bond handbook on first use and answers later lookups from that map.
 */
#include "battle/config/HeroManualConfig.h"

#include <stdexcept>
#include <utility>

#include "battle/config/ConfigRow.h"

HeroManualItemConfig::HeroManualItemConfig(int32_t id) : fetterId(id) {
  FetchedRow fetched = FetchedRow::Single(HeroManualConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  name = row.Text("desc");
  // Takes the first element of each inner table: {{101, 2}, {105, 1}} gives 101 and 105.
  row.ForEachElement("type_ids", true, [&](const ConfigRow& e) { typeIds.push_back(e.Int(1)); });
}

void HeroManualConfig::InitConfig() {
  OrderedConfigMap<HeroManualItemConfig> filled;
  for (int32_t id : WholeTableKeys(tableName)) filled.Add(id, std::make_unique<HeroManualItemConfig>(id));
  // Replaces the shared map only after every record is built, so a throw above leaves it
  // unchanged.
  configs = std::move(filled);
}

const OrderedConfigMap<HeroManualItemConfig>& HeroManualConfig::GetHeroManualConfig() {
  if (configs.empty()) InitConfig();
  return configs;
}

const HeroManualItemConfig& HeroManualConfig::GetHeroManualItemConfig(int32_t fetterId) {
  if (configs.empty()) InitConfig();
  const HeroManualItemConfig* record = configs.Find(fetterId);
  // A missing bond fails here without a fetch by id.
  if (!record)
    throw std::runtime_error("configuration " + tableName + ": no bond " + std::to_string(fetterId));
  return *record;
}
