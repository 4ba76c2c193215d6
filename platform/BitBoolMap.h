#pragma once
// 32 flags packed in one integer; flag i is bit (i modulo 32).
#include <cstdint>
#include <string>

struct BitBoolMap {
  int32_t value = 0;
  void SetBitValue(int index, bool boolValue);
  bool GetBitValue(int index) const;
  // Base 2 without leading zeros ("0" for 0); all 32 digits when bit 31 is set.
  std::string ToString() const;
};
