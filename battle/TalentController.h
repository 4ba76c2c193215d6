#pragma once
// The talents of a battle; answers 0 or an empty bag until the talents exist.
#include <cstdint>

#include "battle/BaseProps.h"

class TalentController {
 public:
  void Init() {}
  double GetHeroPropValueDouble(int32_t /*propId*/) const { return 0; }
  BaseProps* GetWallProps() { return &_wallProps; }

 private:
  BaseProps _wallProps;
};
