#pragma once
// Models ("modelConfig"): asset name, scale and hit box of an avatar, bullet or area.
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class ModelItemConfig {
 public:
  explicit ModelItemConfig(int32_t modelId);

  int32_t modelId = 0;
  std::string name;
  float scaleX = 0;
  float scaleY = 0;
  float center = 0;
  float width = 0;
  float height = 0;
};

class ModelConfig {
 public:
  static inline const std::string tableName = "modelConfig";
  static inline ConfigMap<ModelItemConfig> configs;

  static const ModelItemConfig& GetModelItemConfig(int32_t modelId);
};
