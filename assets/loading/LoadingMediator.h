#pragma once
// The mediator of the loading screen and its prompt panel.
#include <any>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mvc/Mediator.h"

class LoadingMediator : public engine::mvc::Mediator {
 public:
  // Name -> handler of the body; the handlers come with the loading screen.
  std::unordered_map<std::string, std::function<void(const std::any&)>> m_dicRegHandle;

  std::vector<std::string> ListNotificationInterests() const override;
  void HandleNotification(const engine::mvc::INotification& notification) override;
};
