#pragma once
// The battle window: loads the stage's map bundle, makes a copy of the map under itself and adds
// the battle field manager to the copy's root, which starts the battle.
#include <string>

#include "core/module/Module.h"

class StageBaseItemConfig;

class BattleFieldUI : public Module {
 public:
  void ModuleAwake() override;

  const std::string& mapUrl() const { return _mapUrl; }

 private:
  void OnMapLoaded();
  void OnMapLoadedError() {}

  const StageBaseItemConfig* _stageItemConfig = nullptr;
  std::string _mapUrl;
};
