#pragma once
// Start offsets of the bullets of a volley ("bulletOffsetCfg").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/config/ConfigCache.h"

class ConfigRow;

class PositionOffset {
 public:
  PositionOffset(float x, float y) : offsetX(x), offsetY(y) {}
  explicit PositionOffset(const ConfigRow& row);

  float offsetX = 0;
  float offsetY = 0;
};

class BulletOffsetItemConfig {
 public:
  explicit BulletOffsetItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  // Created with its first element: none when "offset_positions" is absent, not a table or empty.
  std::optional<std::vector<PositionOffset>> offsetPositions;
};

class BulletOffsetConfig {
 public:
  static inline const std::string tableName = "bulletOffsetCfg";
  static inline ConfigMap<BulletOffsetItemConfig> configs;

  static const BulletOffsetItemConfig& GetBulletOffsetItemConfig(int32_t cfgId);
};
