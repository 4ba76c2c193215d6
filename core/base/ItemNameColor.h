#pragma once
// Item quality colours: six hexadecimal digits, red-green-blue, indexed by quality 0 to 8.
#include <array>
#include <string>

class ItemNameColor {
 public:
  static inline std::array<std::string, 9> QualityColors = {
      "ffffff", "ffffff", "64b959", "6e94ff", "c47bfe", "ff9416", "e44343", "35d9cd", "f97ea7"};
};
