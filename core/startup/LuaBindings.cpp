#include "core/startup/LuaBindings.h"

#include "core/base/CoreBaseBindings.h"
#include "core/config/CoreConfigBindings.h"
#include "core/lua/CoreLuaBindings.h"
#include "net/NetBindings.h"

void LuaBindings::Bind(engine::lua::State& state) {
  RegisterCoreBaseBindings(state);
  RegisterCoreLuaBindings(state);
  RegisterCoreConfigBindings(state);
  RegisterNetBindings(state);
}
