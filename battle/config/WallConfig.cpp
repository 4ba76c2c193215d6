/*
 * Reads the whole script table into one wall record on first request and returns that same record
 * afterwards.
 */
#include "battle/config/WallConfig.h"

#include "battle/config/ConfigRow.h"

WallItemConfig::WallItemConfig(const ConfigRow& table) {
  props = table.Props("props");
  y = table.Float("y");
}

const WallItemConfig& WallConfig::GetWallConfig() {
  if (!cfg) {
    FetchedRow whole = FetchedRow::Whole(tableName);
    cfg = std::make_unique<WallItemConfig>(whole.row());
  }
  return *cfg;
}
