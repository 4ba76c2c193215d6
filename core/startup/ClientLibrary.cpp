// The client library's one-time registrations live here.
#include "core/startup/ClientLibrary.h"

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetVersion.h"
#include "assets/HttpDldFile.h"
#include "assets/UpdateAssetHelp.h"
#include "assets/UpdateResManager.h"
#include "battle/BattleBindings.h"
#include "assets/loading/LoadingComponents.h"
#include "core/base/CoreBaseComponents.h"
#include "core/base/GameVars.h"
#include "core/base/LayerNames.h"
#include "core/config/LocalGameConfig.h"
#include "core/config/UIlabelHelper.h"
#include "core/lua/LuaMain.h"
#include "core/module/CoreModuleBindings.h"
#include "core/module/LuaBehaviourProxy.h"
#include "core/window/CoreWindowBindings.h"
#include "core/window/WindowStacks.h"
#include "core/startup/GameStartLoader.h"
#include "core/startup/LMainApp.h"
#include "core/startup/LuaBindings.h"
#include "core/startup/MainApp.h"
#include "effects/EffectsComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/PlatformComponents.h"
#include "platform/examples/ExamplesComponents.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundComponents.h"
#include "ui/UiBindings.h"
#include "ui/lists/UIProgressiveCycleListView.h"
#include "ui/models/UiModelsBindings.h"

// Connects classes by filling their static hooks with functions from elsewhere in the library,
// then registers component types under their names. Code that relies on a hook or a registered
// name has to run after this.
void ClientLibrary::Register() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a repeated call, even one made during registration, returns at
  // once.
  done = true;

  AssetBundleEncrypt::ApplyBundleHead();
  LayerNames::Register();
  // Only the function's address is stored; the bindings are made when the hook is called.
  LuaMain::registerBindings = &LuaBindings::Bind;
  WindowStacks::Install();
  UpdateResManager::localConfigText = &LocalGameConfig::GetValue;
  UpdateAssetHelp::localConfigText = &LocalGameConfig::GetValue;
  // The error reporter reads the update's records through this.
  HttpPostDingDingRobot::resVersionProvider = [] {
    // The helper is looked up on each call, not captured now, so the hook follows whatever
    // GameVars holds at that time.
    UpdateAssetHelp* help = GameVars::updateAssetHelp.get();
    if (!help) return std::string();
    // The local record wins over streamAssetData; with neither, the version is an empty string.
    if (help->localData) return help->localData->resversion();
    if (help->streamAssetData) return help->streamAssetData->resversion();
    return std::string();
  };
  UIProgressiveCycleListView::scriptObjectOf = [](engine::GameObject* go) {
    // A null object, or one without a LuaBehaviourProxy, gives an empty table instead of a
    // failure.
    auto* proxy = go ? go->GetComponent<LuaBehaviourProxy>() : nullptr;
    return proxy ? proxy->luaObj() : engine::lua::LuaTable();
  };
  // HttpDldFile::instance() is called when the hook runs, not during registration. The cast makes
  // the lambda return the interface pointer.
  AssetVersion::backgroundLoader = [] { return static_cast<IBackgroundFileLoader*>(HttpDldFile::instance()); };

  LuaMain::onArchiveFailed = &GameStartLoader::OnLuaStartFailed;

  // The type and field names are plain strings, so renaming a C++ member does not change the name
  // it is registered under.
  engine::ComponentRegistry::Register<LMainApp>("LMainApp")
      .Field("languageArea", &LMainApp::languageArea)
      .Field("maskObj", &LMainApp::maskObj)
      .Field("bridgeControl", &LMainApp::bridgeControl);
  engine::ComponentRegistry::Register<MainApp>("MainApp");
  engine::ComponentRegistry::Register<GameStartLoader>("GameStartLoader");
  RegisterCoreBaseComponents();
  RegisterSoundComponents();
  RegisterEffectsComponents();
  RegisterPlatformComponents();
  RegisterUiComponents();
  RegisterCoreModuleComponents();
  RegisterCoreWindowComponents();
  RegisterUiModelsComponents();
  RegisterBattleComponents();
  RegisterAssetsLoadingComponents();
  RegisterPlatformExamplesComponents();
  UIlabelHelper::InstallLabelStartHook();
}
