#include "platform/GameDebug.h"

#include "engine/runtime/Debug.h"

void GameDebug::Log(const std::string& message) {
  if (isEnabled) engine::Debug::Log(message);
}
