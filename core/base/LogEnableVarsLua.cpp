/*
 * Publishes the log switches to the Lua scripts by address and without the read-only argument, so
 * a script can turn them on and native code sees the change in the same variable.
 */
#include "core/base/LogEnableVars.h"
#include "core/base/CoreBaseBindings.h"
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
