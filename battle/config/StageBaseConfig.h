#pragma once
// Stages, one script table per raid type.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/config/ConfigCache.h"

class ConfigRow;

class StageAwardConfig {
 public:
  explicit StageAwardConfig(const ConfigRow& row);

  int32_t wave = 0;
  int32_t awardId = 0;
};

class StageBaseItemConfig {
 public:
  StageBaseItemConfig(const std::string& tableName, int32_t stageId);

  int32_t stageId = 0;
  std::string name;
  std::string heroPlaneName;
  int32_t iconId = 0;
  std::string mapAbName;      // "map_res" before the first "@"
  std::string mapPrefabName;  // "map_res" after the first "@", before a second one
  int32_t maxMonsterQuality = 0;
  std::vector<StageAwardConfig> awardConfigs;
  std::vector<int32_t> waves;
  std::vector<int32_t> tipWaves;
  int32_t tipBossWave = 0;
  int32_t tipBossId = 0;
};

class StageBaseConfig {
 public:
  // raid type -> stage id -> record
  static inline std::unordered_map<int32_t, ConfigMap<StageBaseItemConfig>> configs;

  // The stage table of a raid type; empty for a raid type without one.
  static std::string GetTableName(int32_t raidType);
  static const StageBaseItemConfig& GetStageBaseItemConfig(int32_t raidType, int32_t stageId);
};
