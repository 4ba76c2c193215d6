/*
 * Connects the tip proxy and command to the facade in Init and takes both off again in Dispose.
 */
#include "core/window/SysTipModuleGroup.h"

#include <memory>

#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"
#include "core/window/SysTipModuleCommand.h"
#include "core/window/SysTipModuleProxy.h"

namespace {
// Init and Dispose share this list, so a name added here is both registered and removed.
std::vector<std::string> TipNames() {
  return {NoticeConst::SHOW_NEW_SYS_TIP, NoticeConst::SHOW_NEW_POP_TIP, NoticeConst::SHOW_NEW_SYS_POP_TIP};
}
}  // namespace

void SysTipModuleGroup::Init() {
  AppFacade::instance()->RegisterProxy(std::make_shared<SysTipModuleProxy>());
  AppFacade::instance()->RegisterMultiCommand<SysTipModuleCommand>(TipNames());
}

void SysTipModuleGroup::Dispose() {
  AppFacade::instance()->RemoveProxy(SysTipModuleProxy::Name);
  AppFacade::instance()->RemoveMultiCommand(TipNames());
}
