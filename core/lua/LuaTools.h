#pragma once
// Conversions between native values and tables of the main Lua state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/LuaStack.h"
#include "engine/lua/PropertyRegistry.h"

namespace engine {
class GameObject;
}
class Module;
class ModuleParams;

class LuaTools {
 public:
  // A new empty table of the main state (the stack is left as it was).
  static engine::lua::LuaTable NewLuaTable();

  template <class T>
  static engine::lua::LuaTable GetListToLuaTable(const std::vector<T>& list);
  template <class T>
  static engine::lua::LuaTable ArrayToLuaTable(const std::vector<T>& array) {
    return GetListToLuaTable(array);
  }
  static engine::lua::LuaTable List_stringToLuaTable(const std::vector<std::string>& list) { return GetListToLuaTable(list); }

  // Every value of the table that converts to T, in the interpreter's traversal order.
  template <class T>
  static std::vector<T>& GetLuaTableToList(const engine::lua::LuaTable& table, std::vector<T>& helpList);
  template <class T>
  static std::vector<T> GetLuaTableToList(const engine::lua::LuaTable& table) {
    std::vector<T> out;
    GetLuaTableToList(table, out);
    return out;
  }
  static std::vector<std::string> luaTableToList_string(const engine::lua::LuaTable& table) {
    return GetLuaTableToList<std::string>(table);
  }

  // The bytes of an archive file as a byte buffer; throws "LoadPBFile Error " + path when the
  // file is missing or was read already.
  static engine::lua::ByteBuffer LoadPBFile(const std::string& path);

  // A Lua number as int (truncated toward zero) or float; other values unchanged.
  static int GetFieldValueInt(double value);
  static float GetFieldValueFloat(double value) { return static_cast<float>(value); }

  // Re-parents obj under parent. With updateLayer obj first takes parent's layer (not its
  // children); with reset its local position, rotation and scale become zero, identity and one,
  // otherwise they stay what they were (relative to the new parent).
  static void setParent(engine::GameObject* obj, engine::GameObject* parent, bool updateLayer = true, bool reset = true);

  // The process's current directory followed by "/LuaCode/System/Wrap.lua".
  static std::string GetLuaWrapPath();

  // Whether type (a bound class, or its name) is the class of the bound object obj or one of its
  // bases.
  static bool IsType(const engine::lua::LuaValue& obj, const engine::lua::LuaValue& type);

  // A new T filled from the table by property name (T registered with the property registry):
  // scalars converted (numbers to integers by truncation toward zero), list properties given
  // t[1..#t] through their adder.
  template <class T>
  static std::shared_ptr<T> CreateDataFromLua(const engine::lua::LuaTable& table) {
    return engine::lua::PropertyRegistry::CreateFromTable<T>(table);
  }

  // Native callbacks calling the Lua function with the module / the request (defined with the
  // module framework, core/module/).
  static std::function<void(Module*)> Wrap_Action_Module(const engine::lua::LuaFunction& function);
  static std::function<void(std::shared_ptr<ModuleParams>)> wrap_Action_ModuleParams(const engine::lua::LuaFunction& function);
};

lua_State* LuaToolsMainL();

template <class T>
engine::lua::LuaTable LuaTools::GetListToLuaTable(const std::vector<T>& list) {
  lua_State* L = LuaToolsMainL();
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> engine::lua::LuaTable {
    engine::lua::Push(L, list);
    return engine::lua::LuaTable(L, -1);
  });
}

template <class T>
std::vector<T>& LuaTools::GetLuaTableToList(const engine::lua::LuaTable& table, std::vector<T>& helpList) {
  lua_State* L = LuaToolsMainL();
  engine::lua::detail::KeepTop(L, lua_gettop(L), [&] {
    table.Push(L);
    if (!lua_istable(L, -1)) return;
    int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t)) {
      bool match;
      if constexpr (std::is_same_v<T, std::string>) match = lua_type(L, -1) == LUA_TSTRING;
      else match = !lua_isnil(L, -1) && engine::lua::IsArg<T>(L, -1);
      if (match) helpList.push_back(engine::lua::GetArg<T>(L, -1));
      lua_pop(L, 1);
    }
  });
  return helpList;
}
