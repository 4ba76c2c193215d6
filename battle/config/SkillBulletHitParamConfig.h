/*
 * Holds flat hit records in a static map keyed by cfgId.
 */
#pragma once
// What a bullet does when it hits ("skillBulletHitParamCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class SkillBulletHitParamItemConfig {
 public:
  explicit SkillBulletHitParamItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  // Read from its own column, so it can differ from cfgId, which is the key of the map.
  int32_t baseId = 0;
  int32_t aoeId = 0;
  int32_t splitBulletId = 0;
  int32_t splitBulletCount = 0;
  int32_t splitBulletHitEffectId = 0;
  double damageRate = 0;
  bool isTriggerSkillEffect = false;
};

class SkillBulletHitParamConfig {
 public:
  static inline const std::string tableName = "skillBulletHitParamCfg";
  static inline ConfigMap<SkillBulletHitParamItemConfig> configs;

  static const SkillBulletHitParamItemConfig& GetSkillBulletHitParamItemConfig(int32_t cfgId);
};
