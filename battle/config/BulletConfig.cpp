/*
 * Turns a bullet row into a record on first lookup and reuses it afterwards.
 */
#include "battle/config/BulletConfig.h"

#include "battle/config/ConfigRow.h"

BulletItemConfig::BulletItemConfig(int32_t bulletId) : id(bulletId) {
  FetchedRow fetched = FetchedRow::Single(BulletConfig::tableName, bulletId);
  const ConfigRow& row = fetched.row();
  modelId = row.Int("model_id");
  maxHitTimes = row.Int("hit_times");
  moveSpeed = row.Double("move_speed");
  // Only the ids of the angle and offset rows are stored; neither row is loaded here, so a bad id
  // shows up at its own lookup.
  angleId = row.Int("bullet_angle_id");
  offsetId = row.Int("bullet_offset_id");
  isLockRotation = row.Flag("is_lock_rotation");
}

const BulletItemConfig& BulletConfig::GetBulletItemConfig(int32_t bulletId) {
  return GetOrBuildConfig(configs, bulletId, [&] { return std::make_unique<BulletItemConfig>(bulletId); });
}
