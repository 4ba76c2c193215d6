#pragma once
// The values at which a condition last held (not read from a table).

class SkillConditionValues {
 public:
  double value1 = 0;
  double value2 = 0;
};
