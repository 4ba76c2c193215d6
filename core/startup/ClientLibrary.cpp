// The client library's one-time registrations live here.
#include "core/startup/ClientLibrary.h"

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetVersion.h"
#include "assets/HttpDldFile.h"
#include "core/base/LMainApp.h"
#include "core/base/TickUtils.h"
#include "core/lua/LuaMain.h"
#include "core/startup/LuaBindings.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/LogManager.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundManager.h"

void ClientLibrary::Register() {
  static bool done = false;
  if (done) return;
  done = true;

  AssetBundleEncrypt::ApplyBundleHead();
  LuaMain::registerBindings = &LuaBindings::Bind;
  AssetVersion::backgroundLoader = [] { return static_cast<IBackgroundFileLoader*>(HttpDldFile::instance()); };

  using engine::ComponentRegistry;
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
