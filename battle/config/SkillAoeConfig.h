/*
 * Describes area records and the static map that holds them, with the box as a separate type
 * because a row may lack it.
 */
#pragma once
// Ground areas of skills ("skillAoeCfg").
#include <cstdint>
#include <optional>
#include <string>

#include "battle/config/ConfigCache.h"

// A forward declaration is enough, since the header uses ConfigRow only by reference.
class ConfigRow;

class SkillAoeBoxBounding {
 public:
  SkillAoeBoxBounding() = default;
  explicit SkillAoeBoxBounding(const ConfigRow& row);

  float width = 0;
  float height = 0;
  float radius = 0;
};

class SkillAoeItemConfig {
 public:
  explicit SkillAoeItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t modelId = 0;
  float beginTime = 0;
  float lifeTime = 0;
  float loopTime = 0;
  int32_t showType = 0;
  std::optional<SkillAoeBoxBounding> boxBounding;  // none when "box_bounding" is not a table
  bool isTriggerSkillEffect = false;
  double damageRate = 0;
};

class SkillAoeConfig {
 public:
  static inline const std::string tableName = "skillAoeCfg";
  static inline ConfigMap<SkillAoeItemConfig> configs;

  static const SkillAoeItemConfig& GetSkillAoeItemConfig(int32_t cfgId);
};
