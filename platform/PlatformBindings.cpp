#include "platform/PlatformBindings.h"

#include "engine/lua/Lua.h"
#include "engine/scene/Component.h"
#include "platform/bridge/BridgeControl.h"

void RegisterPlatformBindings(engine::lua::State& state) {
  using PluginsBridge::BridgeControl;
  engine::lua::Class<BridgeControl, engine::Component>(state, "PluginsBridge.BridgeControl")
      .StaticProperty("Instance", [] { return BridgeControl::instance; })
      .Method("Quit", &BridgeControl::Quit);
}
