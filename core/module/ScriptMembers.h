#pragma once
// Values of script objects: t[name] through the object's metatable (a class's methods come from
// its base classes), and script values kept as native any objects.
#include <any>
#include <string_view>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/LuaStack.h"

namespace scriptmembers {

// t[name] when it is a function; empty otherwise (also for an empty or dead table).
inline engine::lua::LuaFunction Function(const engine::lua::LuaTable& t, std::string_view name) {
  lua_State* L = t.L();
  if (!L) return {};
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> engine::lua::LuaFunction {
    t.Push(L);
    if (!lua_istable(L, -1)) return {};
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, -2);
    if (!lua_isfunction(L, -1)) return {};
    return engine::lua::LuaFunction(L, -1);
  });
}

// t[name] as any Lua value (nil gives an empty value).
inline engine::lua::LuaValue Value(const engine::lua::LuaTable& t, std::string_view name) {
  lua_State* L = t.L();
  if (!L) return {};
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> engine::lua::LuaValue {
    t.Push(L);
    if (!lua_istable(L, -1)) return {};
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, -2);
    return engine::lua::LuaValue(L, -1);
  });
}

}  // namespace scriptmembers

namespace scriptmembers {

// A value a script passed where native code keeps any object: nothing for nil, a bool, a double,
// a text, a bound object (boxed), or the Lua value itself.
inline std::any AnyOf(const engine::lua::LuaValue& v) {
  lua_State* L = v.L();
  if (!L) return {};
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> std::any {
    v.Push(L);
    return engine::lua::BoxFromLua(L, -1);
  });
}

}  // namespace scriptmembers
