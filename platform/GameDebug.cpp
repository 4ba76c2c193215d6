/*
 * Passes messages on to the engine log only while isEnabled is on; it starts off, so even errors
 * are dropped until it is set.
 */
#include "platform/GameDebug.h"

#include "engine/runtime/Debug.h"

void GameDebug::Log(const std::string& message, const engine::Object*) {
  if (isEnabled) engine::Debug::Log(message);
}

void GameDebug::LogError(const std::string& message, const engine::Object*) {
  if (isEnabled) engine::Debug::LogError(message);
}

void GameDebug::LogException(const std::exception& exception, const engine::Object*) {
  // Only the text of what() is passed on, not the exception's type.
  if (isEnabled) engine::Debug::LogException(exception.what());
}

void GameDebug::LogWarning(const std::string& message, const engine::Object*) {
  if (isEnabled) engine::Debug::LogWarning(message);
}
