#pragma once
// The one main Lua state of the process.
#include <string>

#include "engine/lua/LuaState.h"

class LuaMainState : public engine::lua::State {
 public:
  // The binding layer's current main state when it is a LuaMainState, else null.
  static LuaMainState* instance();

  // The global function of a dotted name, without logging a miss; empty when there is none.
  engine::lua::LuaFunction GetLuaFunction(const std::string& name) const { return GetFunction(name); }
  lua_State* GetIntPtr() const { return L(); }
  void Destroy() { Dispose(); }
};
