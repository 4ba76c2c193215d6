#pragma once
// The script module "LuaIteration": iteration over native collections held by the scripts.
#include <lua.hpp>

namespace engine::lua {
class State;
}

class LuaIterationWrap {
 public:
  // Registers the global table "LuaIteration" (and the enumerator class it hands out).
  static void Register(engine::lua::State& state);

  static int CreateIteration(lua_State* L);
  static int MoveNext(lua_State* L);
};
