#pragma once
// The command of "START_UP": the loader's folder rules, the module groups of the system tips and
// the game data, the saved volumes and the interface atlases; then it removes its own
// registration and hands the start to the scripts. Runs once per process.
#include <memory>
#include <vector>

#include "engine/mvc/Command.h"

class ModuleGroup;

class StartUpCommand : public engine::mvc::SimpleCommand {
 public:
  void Execute(const engine::mvc::INotification& notification) override;

  // The loader's folder rules.
  void RegisterLoad();
  // The same as RegisterLoad.
  void RegisterCommon();
  // The module groups, the saved volumes and the atlases.
  void InitModules();
  // A new system-tip group, then a new player-data group.
  std::vector<std::shared_ptr<ModuleGroup>> GetModules();
};
