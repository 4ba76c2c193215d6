#pragma once
// Notifications to the scripts: forwarded to the one notification callback the scripts install.
#include <any>
#include <functional>
#include <string>

#include "engine/lua/LuaRef.h"

class LuaFacade {
 public:
  // The scripts' notification callback; empty until the scripts assign it.
  static inline engine::lua::LuaFunction fnNotification;
  // A native listener beside the scripts' callback (tests and tools); called with every
  // notification when set.
  static inline std::function<void(const std::string&, const std::any&, const std::string&)> callback;

  // When fnNotification is set and alive, calls it with the name, then the body, then the type
  // (as many arguments as given); otherwise the notification is dropped.
  static void SendNotification(const std::string& notificationName);
  static void SendNotification(const std::string& notificationName, const std::any& body);
  static void SendNotification(const std::string& notificationName, const std::any& body, const std::string& type);
};
