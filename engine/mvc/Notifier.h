#pragma once
// Something that sends notifications through the framework's facade.
#include <any>
#include <string>

#include "engine/mvc/Notification.h"

namespace engine::mvc {

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Forwards to Facade::Instance().
  void SendNotification(NotificationName name, std::any body = {}, const std::string& type = {}) const;
};

}  // namespace engine::mvc
