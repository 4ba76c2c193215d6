/*
 * Keeps a table from tip notification name to a handler that asks the facade to open one tip
 * module. Execute looks up the name and passes the body on unchanged.
 */
#include "core/window/SysTipModuleCommand.h"

#include <memory>

#include "core/base/AppFacade.h"
#include "core/base/ModuleName.h"
#include "core/base/NoticeConst.h"
#include "core/module/ModuleParams.h"
#include "engine/lua/BoxedValue.h"

namespace {
// The returned handler holds its own copy of moduleName, since it outlives this call inside
// handlers_.
std::function<void(const std::any&)> Open(const std::string& moduleName) {
  return [moduleName](const std::any& body) {
    AppFacade::instance()->SendNotification(
        NoticeConst::HANDLE_MODULE,
        engine::lua::Box(std::make_shared<ModuleParams>(moduleName, ModuleParams::act_Open, body, false)));
  };
}
}  // namespace

SysTipModuleCommand::SysTipModuleCommand() {
  handlers_[NoticeConst::SHOW_NEW_SYS_TIP] = Open(ModuleName::SystemTip);
  handlers_[NoticeConst::SHOW_NEW_POP_TIP] = Open(ModuleName::SystemGotTip);
  handlers_[NoticeConst::SHOW_NEW_SYS_POP_TIP] = Open(ModuleName::SystemPopTip);
}

void SysTipModuleCommand::Execute(const engine::mvc::INotification& notification) {
  // A name without an entry is ignored.
  auto it = handlers_.find(notification.Name());
  if (it != handlers_.end()) it->second(notification.Body());
}
