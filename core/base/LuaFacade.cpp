/*
 * Delivers each notification to the native listener first, then to the script callback, with all
 * overloads meeting in one helper.
 */
#include "core/base/LuaFacade.h"

#include "engine/lua/AnyValue.h"

namespace {
// The count keeps omitted arguments out of the script call, while the listener gets all three,
// empty where not given.
void Send(int count, const std::string& name, const std::any& body, const std::string& type) {
  if (LuaFacade::callback) LuaFacade::callback(name, body, type);
  const engine::lua::LuaFunction& fn = LuaFacade::fnNotification;
  // Without a live script function the work ends here, after the listener has run.
  if (!fn.IsAlive()) return;
  if (count == 1) fn.Call(name);
  else if (count == 2) fn.Call(name, body);
  else fn.Call(name, body, type);
}
}  // namespace

void LuaFacade::SendNotification(const std::string& notificationName) { Send(1, notificationName, {}, {}); }

void LuaFacade::SendNotification(const std::string& notificationName, const std::any& body) {
  Send(2, notificationName, body, {});
}

void LuaFacade::SendNotification(const std::string& notificationName, const std::any& body, const std::string& type) {
  Send(3, notificationName, body, type);
}
