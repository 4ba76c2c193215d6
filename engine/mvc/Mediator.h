#pragma once
// Mediators: named observers with a list of notification names they want. IMediator is the
// contract the facade sees (a scene component can fulfil it); Mediator is the plain base.
#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/mvc/Notification.h"
#include "engine/mvc/Notifier.h"

namespace engine::mvc {

class IMediator {
 public:
  virtual ~IMediator() = default;
  virtual std::string MediatorName() const = 0;
  virtual std::any ViewComponent() const { return {}; }
  virtual void SetViewComponent(std::any) {}
  virtual std::vector<std::string> ListNotificationInterests() const { return {}; }
  virtual void HandleNotification(const INotification&) {}
  virtual void OnRegister() {}
  virtual void OnRemove() {}
};

class Mediator : public IMediator, public Notifier {
 public:
  static constexpr const char* NAME = "Mediator";

  explicit Mediator(std::string mediatorName = NAME, std::any viewComponent = {})
      : mediatorName_(std::move(mediatorName)), viewComponent_(std::move(viewComponent)) {}

  std::string MediatorName() const override { return mediatorName_; }
  std::any ViewComponent() const override { return viewComponent_; }
  void SetViewComponent(std::any v) override { viewComponent_ = std::move(v); }

 protected:
  std::string mediatorName_;
  std::any viewComponent_;
};

}  // namespace engine::mvc
