#pragma once
// The mediator that carries out window requests ("HANDLE_MODULE") and module disposal
// ("DISPOSE_MODULE").
#include <string>
#include <vector>

#include "engine/mvc/Mediator.h"

class ModuleWorkMediator : public engine::mvc::Mediator {
 public:
  static inline const std::string name = "____ModuleWorkMediator";

  ModuleWorkMediator() : Mediator(name) {}

  // Creates one mediator and registers it on the facade.
  static void Init();

  std::vector<std::string> ListNotificationInterests() const override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
};
