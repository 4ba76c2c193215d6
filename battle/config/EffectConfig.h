#pragma once
// Effects ("effectCfg"): asset, scale, offset, rotation and life time of an effect object.
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class EffectItemConfig {
 public:
  explicit EffectItemConfig(int32_t id);

  int32_t id = 0;
  std::string name;
  float scaleX = 0;
  float scaleY = 0;
  float scaleZ = 0;
  float offsetX = 0;
  float offsetY = 0;
  float offsetZ = 0;  // not read: always 0
  float angleX = 0;
  float angleY = 0;
  float angleZ = 0;
  float lifeTime = 0;
  bool isLoop = false;
};

class EffectConfig {
 public:
  static inline const std::string tableName = "effectCfg";
  static inline ConfigMap<EffectItemConfig> configs;

  static const EffectItemConfig& GetEffectItemConfig(int32_t effectId);
};
