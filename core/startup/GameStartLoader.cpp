/*
 * Runs the start-up load as a component and hands over to the Lua host. Start filters the list
 * against the pre-load and gives the rest to the shared loader; success, failure and an empty list
 * all end in OnComplete, which adds LuaMain. When the host reports that its scripts have started,
 * AllDone prepares shaders and configuration, calls fnComplete and destroys the component. If Lua
 * cannot start, OnLuaStartFailed clears the host and the load away so that a new GameStartLoader
 * can begin afresh.
 */
#include "core/startup/GameStartLoader.h"

#include "assets/AssetVersion.h"
#include "assets/GameLoader.h"
#include "assets/loading/LoadingUI.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/NoticeConst.h"
#include "core/config/ConfigManager.h"
#include "core/lua/LuaMain.h"
#include "core/lua/CachedFiles.h"
#include "core/startup/GamePreStartLoader.h"
#include "effects/image/ShaderManager.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"
#include "platform/EnumPrintDotType.h"
#include "platform/PrintDotManager.h"

std::vector<std::string> GameStartLoader::StartUpList() {
  return {"Lua.txt",
          "localGameConfig.txt",
          "UI/Font.tavno3d",
          "UI/Common.tavno3d",
          "Shader/S_Common.tavno3d",
          "UI/ModuleUI/LoadingUI.bundle.tavno3d",
          "UI/ModuleUI/GuideModule_Image.tavno3d",
          "UI/ModuleUI/GuideModule_Raw.tavno3d",
          "UI/ModuleUI/GuideModule.bundle.tavno3d",
          "UI/ModuleUI/HeroSummonModule_Image.tavno3d",
          "UI/ModuleUI/HeroSummonModule.bundle.tavno3d",
          "UI/ModuleUI/BattleFieldModule_Image.tavno3d",
          "UI/ModuleUI/BattleFieldModule_Raw.tavno3d",
          "UI/ModuleUI/BattleFieldModule.bundle.tavno3d",
          ConfigManager::GetLoadConfig()};
}

void GameStartLoader::Progress(float value) {
  AppFacade::instance()->SendNotification(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, value);
}

std::vector<std::string> GameStartLoader::FilterList(std::vector<std::string> list) {
  AssetVersion* version = AssetVersion::instance();
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  // Walking from the end means that an erase shifts only entries already visited, and the
  // remaining paths keep their order.
  for (size_t i = list.size(); i-- > 0;) {
    const std::string path = list[i];
    std::string md5 = version ? version->GetMd5Name(path) : path;
    // A name equal to its path means no record was found. Without an AssetVersion this holds for
    // every path, so in hot-update mode the list becomes empty and Start goes straight to
    // OnComplete.
    if (GameVars::isHotUpdate && md5 == path) {
      engine::Debug::Log("remove1" + path);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    auto pre = GamePreStartLoader::md5NameDic.find(path);
    if (pre == GamePreStartLoader::md5NameDic.end()) continue;
    // Equal names mean the same content as in the pre-load, whose bundle is already in the shared
    // loader.
    if (pre->second == md5) {
      engine::Debug::Log("remove2" + path);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Changed by the update: the pre-loaded bundle goes (what was loaded from it stays) and the
    // new file is loaded. The pre-load forgets it, so a second start-up load keeps the new one.
    auto bundle = GamePreStartLoader::bundleDic.find(path);
    if (bundle != GamePreStartLoader::bundleDic.end()) {
      if (bundle->second) bundle->second->Unload(false);
      GamePreStartLoader::bundleDic.erase(bundle);
    }
    GamePreStartLoader::md5NameDic.erase(pre);
    if (loader) {
      auto entry = loader->data.find(LoadUtil::LoaderTools::ConvertUrl(path));
      if (entry != loader->data.end()) {
        if (entry->second) {
          // The reference is emptied before its entry is erased, so that anyone else holding the
          // same reference object no longer reaches the unloaded bundle through it.
          entry->second->data.reset();
          entry->second->weakRef.reset();
        }
        loader->data.erase(entry);
      }
    }
  }
  return list;
}

void GameStartLoader::Start() {
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_UPDATE_MAIN_ASSET);
  std::vector<std::string> list = FilterList(StartUpList());
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  // Having nothing to load is not an error: the Lua host must still be started, so the completion
  // step runs at once.
  if (!loader || list.empty()) {
    if (!loader) engine::Debug::LogError("GameStartLoader: no shared loader, nothing is loaded");
    OnComplete();
    return;
  }
  // The callbacks may come after this component has been destroyed; the Ref then tests false and
  // they do nothing.
  engine::Ref<GameStartLoader> self(this);
  loader->Load(
      list,
      [self] {
        if (self) self->OnComplete();
      },
      [self](float p) {
        if (self) self->OnLoading(p);
      },
      {},
      [self](const std::vector<std::string>& failed) {
        if (self) self->OnLoadError(failed);
      },
      0, 0, true);
}

// Loading fills the first 60 percent of the bar, so p = 0.5 shows as 0.3. AllDone continues at
// 0.96.
void GameStartLoader::OnLoading(float p) { Progress(p * 0.6f); }

void GameStartLoader::OnLoadError(const std::vector<std::string>& failed) {
  (void)failed;
  // A failed file is reported but does not stop the start; OnComplete goes on with what was
  // loaded.
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_UPDATE_MAIN_ASSET_ERROR);
  OnComplete();
}

void GameStartLoader::OnComplete() {
  // Both the error and the completion callback lead here. Without this flag a second arrival would
  // add a second LuaMain.
  if (completed_) return;
  completed_ = true;
  // Cached copies of the script archive, the configuration pack and the local configuration are
  // used only when a verified record vouches for their bytes; a refused copy counts as not loaded.
  if (!CachedFiles::CheckLoaded({"Lua.txt", ConfigManager::GetLoadConfig(), "localGameConfig.txt"}))
    PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_UPDATE_MAIN_ASSET_ERROR);
  LuaMain* host = gameObject()->AddComponent<LuaMain>();
  engine::Ref<GameStartLoader> self(this);
  host->fnInitDone = [self] {
    if (self) self->AllDone();
  };
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_UPDATE_MAIN_ASSET_END);
}

void GameStartLoader::AllDone() {
  // Shaders and configuration must be ready before fnComplete, which LMainApp uses to send
  // START_UP.
  ShaderManager::instance()->ReadyShaders();
  Progress(0.96f);
  ConfigManager::ReadyConfig();
  Progress(0.97f);
  if (fnComplete) {
    // The callback is moved out and cleared before it runs, so a repeated AllDone cannot call it
    // again.
    auto done = std::move(fnComplete);
    fnComplete = nullptr;
    done();
  }
  Progress(0.98f);
  // Progress is static and reads no member, so the last notification does not depend on the
  // component being destroyed here.
  engine::Destroy(this);
  Progress(1.0f);
}

void GameStartLoader::OnLuaStartFailed(LuaMain& host, const std::string& reason) {
  (void)reason;  // logged by the host
  // The prompt is answered later, when the host may already be gone, so the callback holds a Ref
  // and not the plain reference.
  engine::Ref<LuaMain> failed(&host);
  LoadingUI::ShowLuaStartRetry([failed] {
    if (!failed) return;
    engine::GameObject* go = failed->gameObject();
    // The old loads go along with the host, because their completed_ is already set; a retry needs
    // a new component.
    for (GameStartLoader* loader : go->GetComponents<GameStartLoader>()) engine::Destroy(loader);
    engine::Destroy(failed.get());
    // What is left of the archive (unscrambled in place when it was damaged) goes, so the next
    // start-up load reads it again.
    if (GameVars::loader) GameVars::loader->DisposeData(CustomLuaLoader::kArchiveName, false);
  });
}
