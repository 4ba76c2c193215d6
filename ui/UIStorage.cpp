#include "ui/UIStorage.h"

#include "core/base/LogEnableVars.h"
#include "engine/runtime/Debug.h"

engine::GameObject* UIStorage::GetObject(const std::string& key) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return i < objs.size() ? objs[i].get() : nullptr;
  if (LogEnableVars::enableLoadLog) engine::Debug::LogWarning("UIStorage not found key  " + key);
  return nullptr;
}
