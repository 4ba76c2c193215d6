#pragma once
// Growth effect kinds of the develop effects; the first 19 are those of GemEffectEnum.
#include <cstdint>

class E_DevelopEnumDefine {
 public:
  static constexpr int32_t HeroRefreshWeightUp = 1;
  static constexpr int32_t HeroPropsToAll = 2;
  static constexpr int32_t HeroPropsByCamp = 3;
  static constexpr int32_t HeroPropsByType = 4;
  static constexpr int32_t HeroPropsByWave = 5;
  static constexpr int32_t HeroPropsByWallHp = 6;
  static constexpr int32_t HeroPropsByBoss = 7;
  static constexpr int32_t MonsterPropsByHp = 8;
  static constexpr int32_t MonsterPropsByDistance = 9;
  static constexpr int32_t RecoverHpRateByWave = 10;
  static constexpr int32_t RecoverHpRateByKillBoss = 11;
  static constexpr int32_t RecoverHpRateByLevelUp = 12;
  static constexpr int32_t WallProps = 13;
  static constexpr int32_t BuffPropsByState = 14;
  static constexpr int32_t HeroDamageBonusFloat = 15;
  static constexpr int32_t CritAddDamage = 16;
  static constexpr int32_t AoePropsByType = 17;
  static constexpr int32_t WallImmuneDamageTimeByHp = 18;
  static constexpr int32_t HeroPropsByBuff = 19;
  static constexpr int32_t RecoverWallHp = 20;
  static constexpr int32_t AbnormalBuffProps = 21;
  static constexpr int32_t RecoverHpByMonsterDeath = 22;
  static constexpr int32_t MonsterProps = 23;
  static constexpr int32_t MonsterImmuneBuff = 24;
  static constexpr int32_t MonsterHpGetBuff = 25;
  static constexpr int32_t MonsterHpChangeProps = 26;
  static constexpr int32_t MonsterHurtGetBuff = 27;
  static constexpr int32_t MonsterInitProps = 28;
};
