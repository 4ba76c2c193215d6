#pragma once
// Growth effect kinds of the develop effects; the first 19 are those of GemEffectEnum.
#include <cstdint>

#include "battle/config/BattleConstants.h"

class E_DevelopEnumDefine : public GemEffectEnum {
 public:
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
