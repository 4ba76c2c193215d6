#pragma once
// Owner of the native player record; one instance, created on first use.
#include "core/base/PlayerBaseData.h"

class GameDataManager {
 public:
  static GameDataManager* Inst();

  PlayerBaseData playerBaseData;
  // The same record under the name the loading screen reads.
  PlayerBaseData& m_playerBaseData = playerBaseData;

  void Init() { playerBaseData.Init(); }
  void Clear() { playerBaseData.Clear(); }

 private:
  GameDataManager() = default;
};
