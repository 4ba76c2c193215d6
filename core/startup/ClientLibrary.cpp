// The client library's one-time registrations live here.
#include "core/startup/ClientLibrary.h"

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetVersion.h"
#include "assets/HttpDldFile.h"
#include "core/base/CoreBaseComponents.h"
#include "core/base/LMainApp.h"
#include "core/lua/LuaMain.h"
#include "core/startup/LuaBindings.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/PlatformComponents.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundComponents.h"

void ClientLibrary::Register() {
  static bool done = false;
  if (done) return;
  done = true;

  AssetBundleEncrypt::ApplyBundleHead();
  LuaMain::registerBindings = &LuaBindings::Bind;
  AssetVersion::backgroundLoader = [] { return static_cast<IBackgroundFileLoader*>(HttpDldFile::instance()); };

  engine::ComponentRegistry::Register<LMainApp>("LMainApp")
      .Field("languageArea", &LMainApp::languageArea)
      .Field("maskObj", &LMainApp::maskObj)
      .Field("bridgeControl", &LMainApp::bridgeControl);
  RegisterCoreBaseComponents();
  RegisterSoundComponents();
  RegisterPlatformComponents();
}
