/*
 * Hands out monster skill records by id from a shared static map, building a record when the id is
 * not yet there.
 */
#pragma once
// Monster skills ("monsterSkillConfig").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"
#include "battle/config/SkillItemConfig.h"

class MonsterSkillConfig {
 public:
  static inline const std::string tableName = "monsterSkillConfig";
  static inline ConfigMap<SkillItemConfig> configs;

  // A hit returns at once; only a miss goes through Build.
  static const SkillItemConfig& GetSkillItemConfig(int32_t skillId) {
    auto it = configs.find(skillId);
    if (it != configs.end()) return *it->second;
    return Build(skillId);
  }

 private:
  static const SkillItemConfig& Build(int32_t skillId);
};
