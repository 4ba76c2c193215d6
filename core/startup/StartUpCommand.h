#pragma once
// The command of "START_UP": readies the module groups and hands the start to the scripts.
#include "engine/mvc/Command.h"

class StartUpCommand : public engine::mvc::SimpleCommand {
 public:
  void Execute(const engine::mvc::INotification& notification) override;
};
