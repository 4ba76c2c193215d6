#pragma once
// A situational attack bonus: attackRate per whole group of count.
#include <cstdint>

class AttackRateByExtraParams {
 public:
  int32_t count = 0;
  double attackRate = 0;

  // attackRate x (n / count) in whole groups; 0 unless attackRate > 0 and count >= 1.
  double GroupsOf(int32_t n) const { return attackRate > 0 && count >= 1 ? attackRate * (n / count) : 0.0; }
};
