/*
 * Does the start work in a fixed order: folder rules for the loader, then modules, volume and
 * atlases, and last the notice to Lua. The script side is therefore told only after those calls
 * have been made.
 */
#include "core/startup/StartUpCommand.h"

#include "assets/BaseLoader.h"
#include "core/base/AppFacade.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/module/GameDataManagerGroup.h"
#include "core/module/ModuleManager.h"
#include "core/window/SysTipModuleGroup.h"
#include "engine/runtime/Debug.h"
#include "sound/SoundManager.h"
#include "ui/UIAtlasHelp.h"

void StartUpCommand::Execute(const engine::mvc::INotification& notification) {
  (void)notification;
  RegisterLoad();
  InitModules();
  // Removed before Lua is notified, so a START_UP sent through AppFacade from there no longer
  // reaches this command.
  AppFacade::instance()->RemoveCommand(NoticeConst::START_UP);
  LuaFacade::SendNotification(NoticeConst::START_UP);
  engine::Debug::Log("StartUpCommand Execute");
}

void StartUpCommand::RegisterLoad() {
  LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
  LoadUtil::AssetBundleLoader::AddKeepBundle("Map/texture");
  LoadUtil::AssetBundleLoader::AddKeepBundle("Map");
}

void StartUpCommand::RegisterCommon() { RegisterLoad(); }

void StartUpCommand::InitModules() {
  ModuleManager::instance()->InitModules(GetModules());
  SoundManager::ins()->InitVolume();
  UIAtlasHelp::LoadAtlas();
}

// Builds fresh groups on each call; InitModules passes them on with the tips ahead of the data.
std::vector<std::shared_ptr<ModuleGroup>> StartUpCommand::GetModules() {
  return {std::make_shared<SysTipModuleGroup>(), std::make_shared<GameDataManagerGroup>()};
}
