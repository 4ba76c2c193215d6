#pragma once
// Turns each tip notification into an open request of the matching tip module, the tip as data.
#include <any>
#include <functional>
#include <map>
#include <string>

#include "engine/mvc/Command.h"

class SysTipModuleCommand : public engine::mvc::SimpleCommand {
 public:
  SysTipModuleCommand();
  void Execute(const engine::mvc::INotification& notification) override;

 private:
  std::map<std::string, std::function<void(const std::any&)>> handlers_;
};
