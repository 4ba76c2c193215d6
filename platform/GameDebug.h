#pragma once
// The engine log behind one developer switch.
#include <exception>
#include <string>

namespace engine {
class Object;
}

class GameDebug {
 public:
  static inline bool isEnabled = false;
  // Each passes the call to the engine log at its level while isEnabled is on (the engine log
  // keeps no context object).
  static void Log(const std::string& message, const engine::Object* context = nullptr);
  static void LogError(const std::string& message, const engine::Object* context = nullptr);
  static void LogException(const std::exception& exception, const engine::Object* context = nullptr);
  static void LogWarning(const std::string& message, const engine::Object* context = nullptr);
};
