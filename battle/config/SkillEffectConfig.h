/*
 * Serves effects of heroes and monsters by id, with a separate table name, map and accessor for
 * the two sides.
 */
#pragma once
// Skill effects of heroes ("heroSkillEffectCfg") and of monsters ("monsterSkillEffectCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"
#include "battle/config/SkillEffectItemConfig.h"

class SkillEffectConfig {
 public:
  static inline const std::string heroTableName = "heroSkillEffectCfg";
  static inline const std::string monsterTableName = "monsterSkillEffectCfg";
  // Two maps, because id 5 may stand for one row in the hero table and another in the monster
  // table.
  static inline ConfigMap<SkillEffectItemConfig> heroConfigs;
  static inline ConfigMap<SkillEffectItemConfig> monsterConfigs;

  static const SkillEffectItemConfig& GetHeroSkillEffectItemConfig(int32_t cfgId);
  static const SkillEffectItemConfig& GetMonsterSkillEffectItemConfig(int32_t cfgId);
};
