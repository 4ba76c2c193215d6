/*
 * Binds the static log switches to a Lua class of the same name. Each is passed by address under
 * its C++ name, so renaming a string here breaks the scripts that use it.
 */
#include "core/LogEnableVars.h"
#include "core/LuaBindings.h"
#include "engine/lua/Lua.h"

void BindLogEnableVars(engine::lua::State& state) {
  engine::lua::Class<LogEnableVars>(state, "LogEnableVars")
      .StaticField("enableLoadLog", &LogEnableVars::enableLoadLog)
      .StaticField("enableNetLog", &LogEnableVars::enableNetLog)
      .StaticField("enableErrorNetLog", &LogEnableVars::enableErrorNetLog)
      .StaticField("enableLuaConfigLog", &LogEnableVars::enableLuaConfigLog)
      .StaticField("enableAnimationModule", &LogEnableVars::enableAnimationModule)
      .StaticField("enableStoryModule", &LogEnableVars::enableStoryModule);
}
