/*
 * Creates the facade on first use, and again once the framework holds none. The multi-command
 * methods apply one registration or removal per name, in list order.
 */
#include "core/base/AppFacade.h"

AppFacade* AppFacade::instance() {
  static bool created = false;
  if (!created || !Facade::Current()) {
    created = true;
    Facade::Install(std::make_unique<AppFacade>());
  }
  return dynamic_cast<AppFacade*>(Facade::Current());
}

void AppFacade::RegisterMultiCommand(const CommandFactory& factory, const std::vector<std::string>& noticeNames) {
  for (const auto& name : noticeNames) RegisterCommand(name, factory);
}

void AppFacade::RemoveMultiCommand(const std::vector<std::string>& noticeNames) {
  for (const auto& name : noticeNames) RemoveCommand(name);
}
