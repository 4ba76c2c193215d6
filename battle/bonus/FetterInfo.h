#pragma once
// The hero bonds of a battle; answers 0 or none until the bonds exist.
#include <cstdint>
#include <vector>

class SkillConditionPlusItemConfig;

class FetterInfo {
 public:
  double GetHeroPropsValueDouble(int32_t /*heroTypeId*/, int32_t /*propId*/) const { return 0; }
  // The bond bonus records of a condition base id, or none.
  const std::vector<const SkillConditionPlusItemConfig*>* GetConditionPlusList(int32_t /*conditionBaseId*/) const {
    return nullptr;
  }
};
