#pragma once
// The wall: the whole script table "wallCfg" is one record.
#include <memory>
#include <string>

#include "battle/config/BaseProps.h"

class ConfigRow;

class WallItemConfig {
 public:
  explicit WallItemConfig(const ConfigRow& table);

  std::shared_ptr<const PropsMap> props;
  float y = 0;
};

class WallConfig {
 public:
  static inline const std::string tableName = "wallCfg";
  static inline std::unique_ptr<const WallItemConfig> cfg;

  // Built on the first call.
  static const WallItemConfig& GetWallConfig();
};
