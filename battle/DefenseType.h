#pragma once
// Hero type -> property id maps of the type defence and damage properties. A hero type outside
// 0 to 5 gets the None column.
#include <cstdint>
#include <unordered_map>

class DefenseType {
 public:
  using PropIdMap = std::unordered_map<int32_t, int32_t>;

  static int32_t GetDefensePropId(int32_t heroType);
  static int32_t GetDamageIncreasePropId(int32_t heroType);
  static int32_t GetDamageIncreasePlusPropId(int32_t heroType);
  static int32_t GetDamageReducePropId(int32_t heroType);
  static int32_t GetDamageReducePlusPropId(int32_t heroType);

  // Built on first use, kept for the process.
  static const PropIdMap& defenseProps();
  static const PropIdMap& damageIncreaseProps();
  static const PropIdMap& damageIncreasePlusProps();
  static const PropIdMap& damageReduceProps();
  static const PropIdMap& damageReducePlusProps();
};
