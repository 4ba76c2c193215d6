/*
 * Describes what an improvement adds to buffs of one base id, cached under the improvement's own
 * id. The lookup cannot search by target: a caller holding only a buff's base id has no key here.
 */
#pragma once
// Buff improvements ("buffPropsPlusCfg").
#include <cstdint>
#include <memory>
#include <string>

#include "battle/config/BaseProps.h"
#include "battle/config/ConfigCache.h"

class BuffPropsPlusItemConfig {
 public:
  explicit BuffPropsPlusItemConfig(int32_t cfgId);

  int32_t cfgId = 0;
  int32_t targetBaseId = 0;
  float lifeTimePlus = 0;
  double damagePlus = 0;
  std::shared_ptr<const PropsMap> props;
};

class BuffPropsPlusConfig {
 public:
  static inline const std::string tableName = "buffPropsPlusCfg";
  static inline ConfigMap<BuffPropsPlusItemConfig> configs;

  static const BuffPropsPlusItemConfig& GetBuffPropsPlusItemConfig(int32_t cfgId);
};
