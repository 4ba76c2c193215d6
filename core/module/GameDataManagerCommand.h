#pragma once
// The player data's notifications from the scripts: logged in, logged out, and a test body.
#include <any>
#include <functional>
#include <map>
#include <string>

#include "engine/mvc/Command.h"

class GameDataManagerCommand : public engine::mvc::SimpleCommand {
 public:
  GameDataManagerCommand();
  void Execute(const engine::mvc::INotification& notification) override;

  std::map<std::string, std::function<void(const std::any&)>> m_dicRegHandle;
};
