/*
 * Names the sound ids 1 to 18 as int32_t constants, with no gap and no duplicate. As they are
 * plain integers and not an enum type, they need no cast where a number is expected, but the
 * compiler cannot tell a valid id from another integer.
 */
#pragma once
// Ids of interface and battle sounds.
#include <cstdint>

class SoundSceneId {
 public:
  static constexpr int32_t WallHurt = 1;
  static constexpr int32_t WallRecoverHp = 2;
  static constexpr int32_t Click = 3;
  static constexpr int32_t UIWindowPop = 4;
  static constexpr int32_t HeroStarUp = 5;
  static constexpr int32_t GetAward = 6;
  static constexpr int32_t FightWin = 7;
  static constexpr int32_t FightLose = 8;
  static constexpr int32_t UnlockCardSlot = 9;
  static constexpr int32_t RefreshCard = 10;
  static constexpr int32_t SelectHero = 11;
  static constexpr int32_t HeroFightLevelUp = 12;
  static constexpr int32_t FetterHalfActive = 13;
  static constexpr int32_t FetterAllActive = 14;
  static constexpr int32_t HeroRemove = 15;
  static constexpr int32_t StartFight = 16;
  static constexpr int32_t MonsterWaveTip = 17;
  static constexpr int32_t BossWaveTip = 18;
};
