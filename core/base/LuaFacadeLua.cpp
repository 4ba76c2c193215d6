/*
 * Makes LuaFacade reachable from scripts: fnNotification as a static that can be read and
 * assigned, and SendNotification under one name with one, two or three arguments, each form
 * forwarding to the matching native call.
 */
#include "core/base/CoreBaseBindings.h"
#include "core/base/LuaFacade.h"
#include "engine/lua/Lua.h"

void BindLuaFacade(engine::lua::State& state) {
  using engine::lua::LuaValue;
  engine::lua::Class<LuaFacade>(state, "LuaFacade")
      .StaticProperty(
          "fnNotification", [] { return LuaFacade::fnNotification; },
          [](engine::lua::LuaFunction fn) { LuaFacade::fnNotification = std::move(fn); })
      .CallbackType<void(std::string, LuaValue, std::string)>()
      .StaticMethod("SendNotification", +[](const std::string& name) { LuaFacade::SendNotification(name); })
      .Params("name")
      .StaticMethod("SendNotification", +[](const std::string& name, LuaValue body) {
        // The std::any holds a LuaValue whatever the script passed, so std::any_cast on it must
        // ask for LuaValue, not for a number or string type.
        LuaFacade::SendNotification(name, std::any(body));
      })
      .Params("name", "body")
      .StaticMethod("SendNotification", +[](const std::string& name, LuaValue body, const std::string& type) {
        LuaFacade::SendNotification(name, std::any(body), type);
      })
      .Params("name", "body", "type");
}
