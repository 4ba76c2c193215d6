/*
 * Defines a birth line, an x range at one height, and the static map that serves it by quality.
 */
#pragma once
// Monster birth lines by quality ("monsterBirthPositionCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class MonsterBirthPositionItemConfig {
 public:
  explicit MonsterBirthPositionItemConfig(int32_t quality);

  int32_t quality = 0;
  // Bounds and height read as 0 when their columns are absent.
  float minX = 0;
  float maxX = 0;
  float y = 0;
};

class MonsterBirthPositionConfig {
 public:
  static inline const std::string tableName = "monsterBirthPositionCfg";
  static inline ConfigMap<MonsterBirthPositionItemConfig> configs;

  static const MonsterBirthPositionItemConfig& GetMonsterBirthPositionItemConfig(int32_t quality);
};
