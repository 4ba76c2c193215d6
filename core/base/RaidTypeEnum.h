/*
 * Names the stage type numbers; the first four run from 1 to 4, while DemoStage stands apart at
 * 101.
 */
#pragma once
// Raid (stage) types.
#include <cstdint>

class RaidTypeEnum {
 public:
  static constexpr int32_t MainStage = 1;
  static constexpr int32_t DailyRaid = 2;
  static constexpr int32_t Endless = 3;
  static constexpr int32_t WarriorShowdown = 4;
  static constexpr int32_t DemoStage = 101;
};
