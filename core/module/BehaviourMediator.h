#pragma once
// A scene component that is also a mediator of the facade: it registers under its mediator name
// with the notification names it wants, receives those notifications and sends notifications
// through the facade. The facade holds it without owning it; it leaves the facade when it is
// disposed, destroyed, or freed without its OnDestroy (a component that was never awoken).
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/mvc/Mediator.h"
#include "engine/scene/GameObject.h"

class BehaviourMediator : public engine::Component, public engine::mvc::IMediator {
 public:
  ~BehaviourMediator() override;

  // Set when Dispose runs.
  bool isDispose = false;
  // The interest list captured by RegisterMediator; none again after ClearMediator.
  std::optional<std::vector<std::string>> __listNoticeName;

  // Captures the interest list and, when it names anything, registers with the facade under
  // MediatorName (a component without interests never reads its name).
  virtual void RegisterMediator();
  // Marks the component, leaves the facade and destroys the scene object (at the end of the frame).
  virtual void Dispose();
  void OnDestroy() override;
  // None in the base.
  virtual std::optional<std::vector<std::string>> GetListNotificationInterests();
  void HandleNotification(const engine::mvc::INotification& notification) override;
  void OnRegister() override;
  void OnRemove() override;
  // Fails with "Mediator Method is not implemented"; every subclass that registers overrides it.
  // An empty name stands for none: such a mediator neither registers nor unregisters.
  std::string MediatorName() const override;

  // Leaves the facade when registered under a name; the interest list becomes none.
  void ClearMediator();

  // The facade's view of the mediator: the list captured at registration; no view component.
  std::vector<std::string> ListNotificationInterests() const override;
  std::any ViewComponent() const override { return {}; }
  void SetViewComponent(std::any) override {}

  // Forwarded unchanged to AppFacade.instance.
  void SendNotification(const std::string& name) const;
  void SendNotification(const std::string& name, const std::any& body) const;
  void SendNotification(const std::string& name, const std::any& body, const std::string& type) const;

 private:
  // The name the facade got at registration, read back when freed (no virtual call then).
  std::string registeredName_;
  void LeaveFacade(const std::string& name);
};
