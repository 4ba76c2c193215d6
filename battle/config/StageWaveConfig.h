#pragma once
// Waves, one script table per raid type.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/config/ConfigCache.h"

class ConfigRow;

class StageWaveMonsterGroup {
 public:
  explicit StageWaveMonsterGroup(const ConfigRow& row);

  float birthTime = 0;
  int32_t monsterId = 0;
  int32_t number = 0;
  float interval = 0;
};

class StageWaveItemConfig {
 public:
  StageWaveItemConfig(const std::string& tableName, int32_t waveId);

  int32_t waveId = 0;
  float startTime = 0;
  std::vector<StageWaveMonsterGroup> monsterGroups;
  std::vector<StageWaveMonsterGroup> bossGroups;
};

class StageWaveConfig {
 public:
  // raid type -> wave id -> record
  static inline std::unordered_map<int32_t, ConfigMap<StageWaveItemConfig>> configs;

  // The wave table of a raid type; empty for a raid type without one.
  static std::string GetTableName(int32_t raidType);
  static const StageWaveItemConfig& GetStageWaveItemConfig(int32_t raidType, int32_t waveId);
};
