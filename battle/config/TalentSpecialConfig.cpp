/*
 * Loads the whole table at the first request and serves it complete or one record at a time by
 * index.
 */
#include "battle/config/TalentSpecialConfig.h"

#include <stdexcept>
#include <utility>

#include "battle/config/ConfigRow.h"

TalentSpecialItemConfig::TalentSpecialItemConfig(int32_t idx) : talentIndex(idx) {
  FetchedRow fetched = FetchedRow::Single(TalentSpecialConfig::tableName, idx);
  talentCfgId = fetched.row().Int("talent_cfg_id");
}

void TalentSpecialConfig::InitConfig() {
  // Filled aside and moved in at the end, so an exception from a row leaves configs as it was and
  // a later call can try again.
  OrderedConfigMap<TalentSpecialItemConfig> filled;
  for (int32_t idx : WholeTableKeys(tableName)) filled.Add(idx, std::make_unique<TalentSpecialItemConfig>(idx));
  configs = std::move(filled);
}

const OrderedConfigMap<TalentSpecialItemConfig>& TalentSpecialConfig::GetTalentSpecialConfig() {
  // An empty map means not loaded yet; a table without rows is therefore read again on each call.
  if (configs.empty()) InitConfig();
  return configs;
}

const TalentSpecialItemConfig& TalentSpecialConfig::GetTalentSpecialItemConfig(int32_t idx) {
  if (configs.empty()) InitConfig();
  const TalentSpecialItemConfig* record = configs.Find(idx);
  if (!record)
    throw std::runtime_error("configuration " + tableName + ": no talent index " + std::to_string(idx));
  return *record;
}
