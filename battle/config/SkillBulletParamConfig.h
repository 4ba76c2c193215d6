/*
 * Pairs a flight record, which owns its list of positions, with a static map of such records.
 */
#pragma once
// Special flights of bullets ("skillBulletParamCfg").
#include <cstdint>
#include <string>
#include <vector>

#include "battle/config/ConfigCache.h"

// Named only by reference below, so its full definition is needed in the .cpp alone.
class ConfigRow;

class SkillBulletSpecialPosition {
 public:
  // No default constructor is declared, so a position comes from a row or from another position.
  explicit SkillBulletSpecialPosition(const ConfigRow& row);

  float startOffsetX = 0;
  float startOffsetY = 0;
  float endOffsetX = 0;
  float endOffsetY = 0;
};

class SkillBulletParamItemConfig {
 public:
  explicit SkillBulletParamItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t bulletType = 0;
  int32_t loopTimes = 0;
  double damageRatePlus = 0;
  std::vector<SkillBulletSpecialPosition> positions;
};

class SkillBulletParamConfig {
 public:
  static inline const std::string tableName = "skillBulletParamCfg";
  static inline ConfigMap<SkillBulletParamItemConfig> configs;

  static const SkillBulletParamItemConfig& GetSkillBulletParamItemConfig(int32_t cfgId);
};
