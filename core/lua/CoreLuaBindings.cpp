/*
 * Runs both binding functions on one state, LuaTools first.
 */
#include "core/lua/CoreLuaBindings.h"

void RegisterCoreLuaBindings(engine::lua::State& state) {
  BindLuaTools(state);
  BindPrefabPoolUtil(state);
}
