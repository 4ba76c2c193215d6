#pragma once
// The develop effects of a battle; answers 0 until they exist.
#include <cstdint>

class HeroCharacter;
class MonsterCharacter;

class DevelopEffectMgr {
 public:
  void Init() {}
  double GetHeroPropValueDouble(const HeroCharacter* /*hero*/, int32_t /*propId*/,
                                const MonsterCharacter* /*monster*/) const {
    return 0;
  }
  // Truncated toward zero.
  int32_t GetHeroPropValueInt(const HeroCharacter* /*hero*/, int32_t /*propId*/,
                              const MonsterCharacter* /*monster*/) const {
    return 0;
  }
  double GetMonsterPropValueDouble(const MonsterCharacter* /*monster*/, int32_t /*propId*/) const { return 0; }
};
