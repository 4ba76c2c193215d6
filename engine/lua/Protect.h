#pragma once
// Runs native code called from Lua: a C++ exception becomes a Lua error raised after every C++
// object of the call is gone (a Lua error must never unwind through C++ frames).
#include <exception>

#include <lua.hpp>

#include "engine/lua/LuaException.h"

namespace engine::lua {

template <class F>
int Protect(lua_State* L, F&& f) {
  int r;
  try {
    r = f();
  } catch (const LuaException& e) {
    lua_pushlstring(L, e.message().data(), e.message().size());
    r = -1;
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
    r = -1;
  } catch (...) {
    lua_pushliteral(L, "unknown native error");
    r = -1;
  }
  if (r < 0) return lua_error(L);
  return r;
}

}  // namespace engine::lua
