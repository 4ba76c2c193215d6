/*
 * Holds the typed form of a buff row and the cache that owns it; callers get const references and
 * must not keep them past a cache reset.
 */
#pragma once
// Buffs ("buffCfg").
#include <cstdint>
#include <memory>
#include <string>

#include "battle/config/BaseProps.h"
#include "battle/config/ConfigCache.h"

class BuffItemConfig {
 public:
  explicit BuffItemConfig(int32_t typeId);

  int32_t typeId = 0;
  int32_t baseId = 0;
  int32_t groupId = 0;
  int32_t state = 0;
  int32_t replaceType = 0;  // BuffReplaceType
  float loopTime = 0;
  float lifeTime = 0;
  double damageRate = 0;
  // The map is const because all users of the cached record see the same one. BaseProps::InitProps
  // needs a modifiable map, so copy the entries for that.
  std::shared_ptr<const PropsMap> props;
  int32_t buffEffectId = 0;
  double recoverHpRate = 0;
  int32_t recoverHp = 0;
};

class BuffConfig {
 public:
  static inline const std::string tableName = "buffCfg";
  static inline ConfigMap<BuffItemConfig> configs;

  static const BuffItemConfig& GetBuffItemConfig(int32_t typeId);
};
