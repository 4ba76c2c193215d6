#include "platform/PlatformComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/LogManager.h"
#include "platform/bridge/BridgeControl.h"

void RegisterPlatformComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<LogManager>("LogManager");
  ComponentRegistry::Register<HttpPostDingDingRobot>("HttpPostDingDingRobot");
  ComponentRegistry::Register<PluginsBridge::BridgeControl>("PluginsBridge.BridgeControl");
}
