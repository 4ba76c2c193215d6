#pragma once
// Debug log lines that only a developer switch lets through.
#include <string>

class GameDebug {
 public:
  static inline bool isEnabled = false;
  // Writes the message to the engine log while isEnabled is on.
  static void Log(const std::string& message);
};
