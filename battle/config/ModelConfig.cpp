/*
 * Copies a model row into a record and serves it by id through a static map.
 */
#include "battle/config/ModelConfig.h"

#include "battle/config/ConfigRow.h"

ModelItemConfig::ModelItemConfig(int32_t id) : modelId(id) {
  FetchedRow fetched = FetchedRow::Single(ModelConfig::tableName, id);
  const ConfigRow& row = fetched.row();
  // A nil name fails the whole record, while absent sizes and scales simply read as 0.
  name = row.RequiredText("name");
  scaleX = row.Float("scale_x");
  scaleY = row.Float("scale_y");
  center = row.Float("center");
  width = row.Float("width");
  height = row.Float("height");
}

const ModelItemConfig& ModelConfig::GetModelItemConfig(int32_t modelId) {
  return GetOrBuildConfig(configs, modelId, [&] { return std::make_unique<ModelItemConfig>(modelId); });
}
