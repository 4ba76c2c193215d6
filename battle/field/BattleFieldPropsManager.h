#pragma once
// Property bags per hero type whose reads sum a property over every hero type, so that a hero
// type's share can be dropped as a whole. Nothing is cached.
#include <cstdint>
#include <map>

#include "battle/BaseCharacterInfo.h"

class BattleFieldPropsManager {
 public:
  // The sum of key over the bags of all hero types (0 for none).
  double GetValueDouble(int32_t key) const {
    double sum = 0;
    for (const auto& [typeId, bag] : _props) sum += bag.GetValueDouble(key);
    return sum;
  }
  // The sum of each type's value truncated toward zero first.
  int32_t GetValueInt(int32_t key) const {
    int64_t sum = 0;
    for (const auto& [typeId, bag] : _props) sum += bag.GetValueInt(key);
    return static_cast<int32_t>(sum);
  }
  void SetValue(int32_t heroTypeId, int32_t key, double value) { _props[heroTypeId].SetValue(key, value); }
  void SetValue(int32_t heroTypeId, int32_t key, int32_t value) { _props[heroTypeId].SetValue(key, value); }
  // Adds value to key of the type's bag, created on first use.
  void ChangeValue(int32_t heroTypeId, int32_t key, double value) { _props[heroTypeId].ChangeValue(key, value); }
  void ChangeValue(int32_t heroTypeId, int32_t key, int32_t value) { _props[heroTypeId].ChangeValue(key, value); }
  void RemoveValue(int32_t heroTypeId) { _props.erase(heroTypeId); }

 private:
  std::map<int32_t, BattleFieldCharacterInfo> _props;
};
