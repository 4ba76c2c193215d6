/*
 * Registers the platform components under the text names by which scenes and templates refer to
 * them, together with the fields that such data may set, and then the error log window's template.
 */
#include "platform/PlatformComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "platform/FPSText.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/HttpPostWebRequest.h"
#include "platform/LogManager.h"
#include "platform/bridge/BridgeControl.h"

void RegisterPlatformComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<LogManager>("LogManager");
  ComponentRegistry::Register<LogWindow>("LogWindow").Field("text", &LogWindow::text);
  ComponentRegistry::Register<HttpPostDingDingRobot>("HttpPostDingDingRobot");
  ComponentRegistry::Register<HttpPostWebRequest>("HttpPostWebRequest");
  ComponentRegistry::Register<FPSText>("FPSText");
  // The same qualified name as the script class in RegisterPlatformBindings; fromOpenType is
  // exposed in both places.
  ComponentRegistry::Register<PluginsBridge::BridgeControl>("PluginsBridge.BridgeControl")
      .Field("fromOpenType", &PluginsBridge::BridgeControl::fromOpenType);
  RegisterErrorLogWindowTemplate();
}
