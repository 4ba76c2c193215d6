/*
 * Pairs a plain summon record with a static map of those records, keyed by cfgId.
 */
#pragma once
// Monster summons ("monsterSummonCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class MonsterSummonItemConfig {
 public:
  explicit MonsterSummonItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t monsterId = 0;
  int32_t number = 0;
  float interval = 0;
};

class MonsterSummonConfig {
 public:
  static inline const std::string tableName = "monsterSummonCfg";
  // Static, so callers across the program share one set of records.
  static inline ConfigMap<MonsterSummonItemConfig> configs;

  static const MonsterSummonItemConfig& GetMonsterSummonItemConfig(int32_t cfgId);
};
