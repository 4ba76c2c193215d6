/*
 * Pairs a record of a sound's id and name with a static map of such records.
 */
#pragma once
// Sounds by id ("soundCfg").
#include <cstdint>
#include <string>

#include "battle/config/ConfigCache.h"

class SoundItemConfig {
 public:
  explicit SoundItemConfig(int32_t id);

  int32_t id = 0;
  // Comes from the "sound" column.
  std::string name;
};

class SoundConfig {
 public:
  static inline const std::string tableName = "soundCfg";
  static inline ConfigMap<SoundItemConfig> configs;

  static const SoundItemConfig& GetSoundItemConfig(int32_t id);
};
