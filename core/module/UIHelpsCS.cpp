/*
 * Wraps open and close requests in a boxed, shared ModuleParams and sends both under the same
 * HANDLE_MODULE notice, so the action inside the parameters, not the notice name, tells them
 * apart.
 */
#include "core/module/UIHelpsCS.h"

#include <memory>

#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"
#include "core/module/ModuleParams.h"
#include "engine/lua/BoxedValue.h"

void UIHelpsCS::OpenWindow(const std::string& moduleName, const std::any& winData, bool isOpenUIMask) {
  AppFacade::instance()->SendNotification(
      NoticeConst::HANDLE_MODULE,
      engine::lua::Box(std::make_shared<ModuleParams>(moduleName, ModuleParams::act_Open, winData, isOpenUIMask)));
}

void UIHelpsCS::CloseWindow(const std::string& moduleName) {
  AppFacade::instance()->SendNotification(
      NoticeConst::HANDLE_MODULE,
      engine::lua::Box(std::make_shared<ModuleParams>(moduleName, ModuleParams::act_Close, std::any(), false)));
}
