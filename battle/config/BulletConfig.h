/*
 * Defines the shared, read-only settings of a bullet kind. Changing state, such as hits already
 * made, has to live with the flying bullet, since one record serves them all.
 */
#pragma once
// Bullets ("bulletConfig").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class BulletItemConfig {
 public:
  explicit BulletItemConfig(int32_t id);

  int32_t id = 0;
  int32_t modelId = 0;
  int32_t maxHitTimes = 0;
  double moveSpeed = 0;
  int32_t angleId = 0;
  int32_t offsetId = 0;
  bool isLockRotation = false;
};

class BulletConfig {
 public:
  static inline const std::string tableName = "bulletConfig";
  static inline ConfigMap<BulletItemConfig> configs;

  static const BulletItemConfig& GetBulletItemConfig(int32_t bulletId);
};
