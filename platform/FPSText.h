#pragma once
// The frame-rate display (placeholder: only the switch and the extra line the Lua host writes).
#include <string>

class FPSText {
 public:
  // The frame-rate display is on.
  static inline bool isActiveFpsShow = false;
  // An extra line shown by the display.
  static inline std::string moreText;
};
