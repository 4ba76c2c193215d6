#pragma once
// Battle sounds of a hero type or monster base ("battleFieldSoundCfg").
#include <cstdint>
#include <string>
#include <vector>

#include "battle/config/ConfigCache.h"

class ConfigRow;

class BattleFieldSkillSound {
 public:
  explicit BattleFieldSkillSound(const ConfigRow& row);

  std::string releaseSound;
  std::string hitSound;
};

class BattleFieldSoundItemConfig {
 public:
  explicit BattleFieldSoundItemConfig(int32_t id);

  int32_t id = 0;
  std::vector<BattleFieldSkillSound> skillSounds;  // one per skill, in the actor's skill order
};

class BattleFieldSoundConfig {
 public:
  static inline const std::string tableName = "battleFieldSoundCfg";
  static inline ConfigMap<BattleFieldSoundItemConfig> configs;

  static const BattleFieldSoundItemConfig& GetBattleFieldSoundItemConfig(int32_t id);
};
