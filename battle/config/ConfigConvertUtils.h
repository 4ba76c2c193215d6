#pragma once
// Conversions shared by the configuration tables.
#include <memory>

#include "battle/config/BaseProps.h"
#include "engine/lua/LuaRef.h"

class ConfigRow;

class ConfigConvertUtils {
 public:
  // A new map with map[int(key)] = double(value) for every pair of the table, in the
  // interpreter's order (a later pair with the same converted key replaces an earlier one);
  // nothing for no table. A key or value that does not convert fails.
  static std::shared_ptr<PropsMap> LuaTableToPropsDictionary(const engine::lua::LuaTable& table);
  static std::shared_ptr<PropsMap> LuaTableToPropsDictionary(const ConfigRow& table);
};
