#pragma once
// Property bags per hero type whose reads sum a property over every hero type.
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
  // Adds value to key of the type's bag, created on first use.
  void ChangeValue(int32_t heroTypeId, int32_t key, double value) { _props[heroTypeId].ChangeValue(key, value); }

 private:
  std::map<int32_t, BattleFieldCharacterInfo> _props;
};
