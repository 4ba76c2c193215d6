/*
 * Reads an effect's script row into a record and serves it by id through a static map, so the
 * scripts are needed only when a record is built.
 */
#include "battle/config/EffectConfig.h"

#include "battle/config/ConfigRow.h"

EffectItemConfig::EffectItemConfig(int32_t effectId) : id(effectId) {
  // Must stay alive while row is used, since row is a view into it.
  FetchedRow fetched = FetchedRow::Single(EffectConfig::tableName, effectId);
  const ConfigRow& row = fetched.row();
  name = row.Text("name");
  scaleX = row.Float("scale_x");
  scaleY = row.Float("scale_y");
  scaleZ = row.Float("scale_z");
  offsetX = row.Float("offset_x");
  offsetY = row.Float("offset_y");
  angleX = row.Float("angle_x");
  angleY = row.Float("angle_y");
  angleZ = row.Float("angle_z");
  lifeTime = row.Float("life_time");
  isLoop = row.Flag("is_loop");
}

const EffectItemConfig& EffectConfig::GetEffectItemConfig(int32_t effectId) {
  return GetOrBuildConfig(configs, effectId, [&] { return std::make_unique<EffectItemConfig>(effectId); });
}
