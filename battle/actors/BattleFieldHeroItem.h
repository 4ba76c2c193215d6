#pragma once
// The per-hero-type battle input the scripts fill.
#include <cstdint>

#include "battle/BaseProps.h"

class BattleFieldHeroItem {
 public:
  int32_t typeId = 0;
  int32_t star = 1;
  BaseProps baseProps;
};
