/*
 * Turns two facade notifications into calls on ModuleUtil: HANDLE_MODULE must carry a
 * ModuleParams, DISPOSE_MODULE a module name in one of three forms. A notification with another
 * name is passed on unchanged to LuaFacade.
 */
#include "core/module/ModuleWorkMediator.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "core/base/AppFacade.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/module/ModuleParams.h"
#include "core/module/ModuleUtil.h"
#include "engine/lua/LuaConvert.h"
#include "engine/lua/LuaStack.h"

void ModuleWorkMediator::Init() { AppFacade::instance()->RegisterMediator(std::make_shared<ModuleWorkMediator>()); }

std::vector<std::string> ModuleWorkMediator::ListNotificationInterests() const {
  return {NoticeConst::HANDLE_MODULE, NoticeConst::DISPOSE_MODULE};
}

namespace {
// The module name a "DISPOSE_MODULE" body carries (a native text or a script's string).
std::string BodyText(const std::any& body) {
  if (auto* s = std::any_cast<std::string>(&body)) return *s;
  // std::any_cast matches the exact type, and a string literal stored in std::any is a const
  // char*, so it needs its own test. A null pointer gives an empty name.
  if (auto* s = std::any_cast<const char*>(&body)) return *s ? *s : "";
  if (auto* v = std::any_cast<engine::lua::LuaValue>(&body)) return engine::lua::ToText(*v).value_or("");
  return {};
}
}  // namespace

void ModuleWorkMediator::HandleNotification(const engine::mvc::INotification& notification) {
  const std::string& name = notification.Name();
  if (name == NoticeConst::HANDLE_MODULE) {
    ModuleParamsPtr params = ModuleParams::FromBody(notification.Body());
    // Without parameters there is no module to act on, so a wrong body type fails loudly here.
    if (!params) throw std::runtime_error("HANDLE_MODULE needs a ModuleParams as its body");
    ModuleUtil::instance()->HandlerModule(params);
  } else if (name == NoticeConst::DISPOSE_MODULE) {
    ModuleUtil::instance()->DisposeModule(BodyText(notification.Body()));
  } else {
    LuaFacade::SendNotification(name, notification.Body());
  }
}
