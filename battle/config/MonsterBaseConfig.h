/*
 * Defines the native copy of a monster row and the static map that serves it by type id.
 */
#pragma once
// Monsters ("monsterBaseCfg").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/config/BaseProps.h"
#include "battle/config/ConfigCache.h"

class MonsterItemConfig {
 public:
  explicit MonsterItemConfig(int32_t typeId);

  int32_t typeId = 0;
  int32_t baseId = 0;
  std::string name;
  std::string desc;
  std::string fightIcon;
  int32_t quality = 0;
  int32_t modelId = 0;
  int32_t exp = 0;
  int32_t attackType = 0;
  // Keeps the table's order; empty when the column is absent or not a table.
  std::vector<int32_t> skillIds;
  std::vector<int32_t> immuneStates;
  std::vector<int32_t> immuneEffects;
  // Null when the row has no props table, so test it before use.
  std::shared_ptr<const PropsMap> props;
};

class MonsterBaseConfig {
 public:
  static inline const std::string tableName = "monsterBaseCfg";
  static inline ConfigMap<MonsterItemConfig> configs;

  static const MonsterItemConfig& GetMonsterItemConfig(int32_t typeId);
};
