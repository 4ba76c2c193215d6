#include "core/module/ModuleWorkMediator.h"

#include <memory>

#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"

void ModuleWorkMediator::Init() { AppFacade::instance()->RegisterMediator(std::make_shared<ModuleWorkMediator>()); }

std::vector<std::string> ModuleWorkMediator::ListNotificationInterests() const {
  return {NoticeConst::HANDLE_MODULE, NoticeConst::DISPOSE_MODULE};
}

void ModuleWorkMediator::HandleNotification(const engine::mvc::INotification& notification) {
  // Opening, closing and disposing of modules come with the module framework.
  (void)notification;
}
