#pragma once
// Names of the messages the battle broadcasts through its object tree.

class FightMessage {
 public:
  static constexpr const char* FightUpdate = "FightUpdate";
  static constexpr const char* AniUpdate = "AniUpdate";
  static constexpr const char* FightPause = "FightPause";
  static constexpr const char* FightResume = "FightResume";
  static constexpr const char* FightTimeScaleUpdate = "FightTimeScaleUpdate";
};
