#pragma once
// Commands: a fresh command object is made and executed for every notification of a name it is
// registered for.
#include "engine/mvc/Notification.h"
#include "engine/mvc/Notifier.h"

namespace engine::mvc {

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(const INotification& notification) = 0;
};

class SimpleCommand : public ICommand, public Notifier {
 public:
  void Execute(const INotification&) override {}
};

}  // namespace engine::mvc
