/*
 * Loads a list of angles by id and caches it, so repeated volleys with one id do not read the row
 * again.
 */
#include "battle/config/BulletAngleConfig.h"

#include "battle/config/ConfigRow.h"

BulletAngleItemConfig::BulletAngleItemConfig(int32_t cfgId) : id(cfgId) {
  FetchedRow fetched = FetchedRow::Single(BulletAngleConfig::tableName, cfgId);
  angles = fetched.row().FloatList("angles");
}

const BulletAngleItemConfig& BulletAngleConfig::GetBulletAngleItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<BulletAngleItemConfig>(cfgId); });
}
