#pragma once
// What a hero skill item has gained in the battle (not read from a table).
#include <cstdint>
#include <vector>

#include "battle/config/BaseProps.h"

class SkillExtraInfo {
 public:
  BaseProps extraProps;
  std::vector<int32_t> buffIds;
  std::vector<int32_t> skillEffectIds;
};
