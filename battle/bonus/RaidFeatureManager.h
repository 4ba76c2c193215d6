#pragma once
// The raid features of a battle; answers 0 until they exist.
#include <cstdint>

class RaidFeatureManager {
 public:
  void Init() {}
  double GetHeroPropsValueDouble(int32_t /*heroTypeId*/, int32_t /*propId*/) const { return 0; }
};
