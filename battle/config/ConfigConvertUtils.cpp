/*
 * Copies a script table of numbers into a new native map, starting from either a table reference,
 * which is pushed on the Lua stack for the walk, or a row view already on it.
 */
#include "battle/config/ConfigConvertUtils.h"

#include "battle/config/ConfigRow.h"

std::shared_ptr<PropsMap> ConfigConvertUtils::LuaTableToPropsDictionary(const engine::lua::LuaTable& table) {
  lua_State* L = table.L();
  if (!L || table.Type() != LUA_TTABLE) return nullptr;
  const int top = lua_gettop(L);
  table.Push(L);
  // Restores the stack top even when a conversion throws.
  struct Pop {
    lua_State* L;
    int top;
    ~Pop() { lua_settop(L, top); }
  } pop{L, top};
  return LuaTableToPropsDictionary(ConfigRow(L, top + 1, "props"));
}

std::shared_ptr<PropsMap> ConfigConvertUtils::LuaTableToPropsDictionary(const ConfigRow& table) {
  auto map = std::make_shared<PropsMap>();
  table.ForEachPair([&](lua_State*, int key, int value) {
    int32_t id = table.IntAt(key, "key");
    (*map)[id] = table.DoubleAt(value, "value of key " + std::to_string(id));
  });
  return map;
}
