#pragma once
// The player data's start-up group: its proxy and the command for its three notifications.
#include "core/module/ModuleGroup.h"

namespace engine::lua {
class State;
}

class GameDataManagerGroup : public ModuleGroup {
 public:
  void Init() override;
  void Dispose() override;
};

// GameDataManagerGroup for the scripts.
void BindGameDataManagerGroup(engine::lua::State& state);
