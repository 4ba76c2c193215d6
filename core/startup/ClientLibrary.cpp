// The client library's one-time registrations live here.
#include "core/startup/ClientLibrary.h"

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetVersion.h"
#include "assets/HttpDldFile.h"
#include "assets/UpdateResManager.h"
#include "core/base/CoreBaseComponents.h"
#include "core/base/LMainApp.h"
#include "core/config/LocalGameConfig.h"
#include "core/config/UIlabelHelper.h"
#include "core/lua/LuaMain.h"
#include "core/module/CoreModuleBindings.h"
#include "core/window/CoreWindowBindings.h"
#include "core/startup/LuaBindings.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/PlatformComponents.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundComponents.h"
#include "ui/UiBindings.h"

void ClientLibrary::Register() {
  static bool done = false;
  if (done) return;
  done = true;

  AssetBundleEncrypt::ApplyBundleHead();
  LuaMain::registerBindings = &LuaBindings::Bind;
  UpdateResManager::localConfigText = &LocalGameConfig::GetValue;
  AssetVersion::backgroundLoader = [] { return static_cast<IBackgroundFileLoader*>(HttpDldFile::instance()); };

  engine::ComponentRegistry::Register<LMainApp>("LMainApp")
      .Field("languageArea", &LMainApp::languageArea)
      .Field("maskObj", &LMainApp::maskObj)
      .Field("bridgeControl", &LMainApp::bridgeControl);
  RegisterCoreBaseComponents();
  RegisterSoundComponents();
  RegisterPlatformComponents();
  RegisterUiComponents();
  RegisterCoreModuleComponents();
  RegisterCoreWindowComponents();
  UIlabelHelper::InstallLabelStartHook();
}
