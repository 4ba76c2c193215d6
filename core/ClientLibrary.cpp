// The client library's one-time registrations live here.
#include "core/ClientLibrary.h"

#include "core/LMainApp.h"
#include "core/TickUtils.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/LogManager.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundManager.h"

// The static flag makes every call after the first return at once, so no class is registered
// twice. It is set before the registrations and has no lock of its own.
void ClientLibrary::Register() {
  static bool done = false;
  if (done) return;
  done = true;

  using engine::ComponentRegistry;
  // The three members are registered by name along with the class; the classes below are
  // registered without fields.
  ComponentRegistry::Register<LMainApp>("LMainApp")
      .Field("languageArea", &LMainApp::languageArea)
      .Field("maskObj", &LMainApp::maskObj)
      .Field("bridgeControl", &LMainApp::bridgeControl);
  ComponentRegistry::Register<TickUtils>("TickUtils");
  ComponentRegistry::Register<SoundManager>("SoundManager");
  ComponentRegistry::Register<LogManager>("LogManager");
  ComponentRegistry::Register<HttpPostDingDingRobot>("HttpPostDingDingRobot");
  ComponentRegistry::Register<PluginsBridge::BridgeControl>("PluginsBridge.BridgeControl");
}
