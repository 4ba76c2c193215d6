/*
 * Loads the start offsets of a volley by walking the elements of one column, then caches the
 * record by id.
 */
#include "battle/config/BulletOffsetConfig.h"

#include "battle/config/ConfigRow.h"

PositionOffset::PositionOffset(const ConfigRow& row) : offsetX(row.Float("offset_x")), offsetY(row.Float("offset_y")) {}

BulletOffsetItemConfig::BulletOffsetItemConfig(int32_t id) : cfgId(id) {
  FetchedRow fetched = FetchedRow::Single(BulletOffsetConfig::tableName, id);
  fetched.row().ForEachElement("offset_positions", true, [&](const ConfigRow& e) {
    // Tested for each element, because a second emplace would discard the offsets gathered so far.
    if (!offsetPositions) offsetPositions.emplace();
    offsetPositions->emplace_back(e);
  });
}

const BulletOffsetItemConfig& BulletOffsetConfig::GetBulletOffsetItemConfig(int32_t cfgId) {
  return GetOrBuildConfig(configs, cfgId, [&] { return std::make_unique<BulletOffsetItemConfig>(cfgId); });
}
