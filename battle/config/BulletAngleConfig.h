/*
 * Pairs an id with the angle list of its row; the record is shared and constant, so per-shot
 * adjustments belong in a copy.
 */
#pragma once
// Angles of the bullets of a volley ("bulletAngleCfg").
#include <cstdint>
#include <string>
#include <vector>

#include "battle/config/ConfigCache.h"

class BulletAngleItemConfig {
 public:
  explicit BulletAngleItemConfig(int32_t id);

  int32_t id = 0;
  std::vector<float> angles;
};

class BulletAngleConfig {
 public:
  static inline const std::string tableName = "bulletAngleCfg";
  static inline ConfigMap<BulletAngleItemConfig> configs;

  static const BulletAngleItemConfig& GetBulletAngleItemConfig(int32_t cfgId);
};
