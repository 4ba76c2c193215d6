#pragma once
// The gem bonuses of a battle; answers 0 or an empty bag until the gem effects exist.
#include <cstdint>

#include "battle/BaseProps.h"

class HeroCharacter;
class MonsterCharacter;

class GemEffectController {
 public:
  void Init() {}
  double GetHeroPropValueDouble(const HeroCharacter* /*hero*/, int32_t /*propId*/,
                                const MonsterCharacter* /*monster*/) const {
    return 0;
  }
  double GetMonsterPropValueDouble(const MonsterCharacter* /*monster*/, int32_t /*propId*/) const { return 0; }
  BaseProps* GetWallGemProps() { return &_wallGemProps; }

 private:
  BaseProps _wallGemProps;
};
