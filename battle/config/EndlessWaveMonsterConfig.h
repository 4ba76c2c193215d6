#pragma once
// Monster replacements of the endless waves ("endlessWaveMonsterCfg").
#include <cstdint>
#include <string>
#include <unordered_map>

#include "battle/config/ConfigCache.h"

class EndlessWaveMonsterItemConfig {
 public:
  explicit EndlessWaveMonsterItemConfig(int32_t waveId);

  int32_t waveId = 0;
  // monster type id of the endless stage's waves -> the type that replaces it in this wave
  std::unordered_map<int32_t, int32_t> monsterIDs;
};

class EndlessWaveMonsterConfig {
 public:
  static inline const std::string tableName = "endlessWaveMonsterCfg";
  static inline ConfigMap<EndlessWaveMonsterItemConfig> configs;
  static inline int32_t maxWaveId = 0;

  // The number of endless waves: the sequence length of the whole table, read while it is 0.
  static int32_t MaxWaveId();
  // A wave past the last takes the last wave's record.
  static const EndlessWaveMonsterItemConfig& GetEndlessWaveMonsterItemConfig(int32_t waveId);
};
