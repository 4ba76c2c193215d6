#pragma once
// The battle input the scripts set before a battle.
#include <cstdint>
#include <vector>

class BattleFieldCSData {
 public:
  static BattleFieldCSData* ins() {
    static BattleFieldCSData data;
    return &data;
  }

  int32_t raidType = 0;
  int32_t stageId = 0;
  int32_t talentIndex = 0;
  int32_t waveIndex = 0;  // the first endless wave
  std::vector<int32_t> gemEffectIds;
};
