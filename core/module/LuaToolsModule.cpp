// LuaTools' native callbacks of the module framework.
#include "core/lua/LuaTools.h"
#include "core/module/Module.h"
#include "core/module/ModuleParams.h"

// A function that is not alive gives an empty std::function, so a plain test such as Module's on
// onClose skips it.
std::function<void(Module*)> LuaTools::Wrap_Action_Module(const engine::lua::LuaFunction& function) {
  if (!function.IsAlive()) return {};
  return [function](Module* module) {
    if (function.IsAlive()) function.Call(module);
  };
}

std::function<void(std::shared_ptr<ModuleParams>)> LuaTools::wrap_Action_ModuleParams(const engine::lua::LuaFunction& function) {
  if (!function.IsAlive()) return {};
  return [function](std::shared_ptr<ModuleParams> params) {
    // Tested again here, because the function may have been released since it was wrapped.
    if (function.IsAlive()) function.Call(params);
  };
}
