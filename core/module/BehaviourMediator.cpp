#include "core/module/BehaviourMediator.h"

#include <memory>
#include <stdexcept>

#include "core/base/AppFacade.h"

void BehaviourMediator::RegisterMediator() {
  __listNoticeName = GetListNotificationInterests();
  if (!__listNoticeName || __listNoticeName->empty()) return;
  std::string name = MediatorName();
  if (name.empty()) return;
  // The scene object owns the component: the facade gets a handle that does not own it.
  if (AppFacade::instance()->RegisterMediator(std::shared_ptr<engine::mvc::IMediator>(std::shared_ptr<void>(), this)))
    registeredName_ = std::move(name);
}

// A component that was never awoken gets no OnDestroy: it leaves here, before its memory goes
// (the facade's OnRemove then reaches only this base's).
BehaviourMediator::~BehaviourMediator() {
  if (!registeredName_.empty()) LeaveFacade(registeredName_);
}

void BehaviourMediator::LeaveFacade(const std::string& name) {
  // No facade installed: nothing holds the mediator. Another mediator of the same name is not
  // ours to remove.
  engine::mvc::Facade* facade = engine::mvc::Facade::Current();
  if (facade && facade->RetrieveMediator(name).get() == static_cast<engine::mvc::IMediator*>(this))
    facade->RemoveMediator(name);
  if (name == registeredName_) registeredName_.clear();
}

void BehaviourMediator::ClearMediator() {
  if (!__listNoticeName) return;
  std::string name = MediatorName();
  if (!name.empty()) LeaveFacade(name);
  __listNoticeName.reset();
}

void BehaviourMediator::Dispose() {
  isDispose = true;
  ClearMediator();
  if (gameObject()) engine::Destroy(gameObject());
}

void BehaviourMediator::OnDestroy() { ClearMediator(); }

std::optional<std::vector<std::string>> BehaviourMediator::GetListNotificationInterests() { return std::nullopt; }

void BehaviourMediator::HandleNotification(const engine::mvc::INotification&) {}
void BehaviourMediator::OnRegister() {}
void BehaviourMediator::OnRemove() {}

std::string BehaviourMediator::MediatorName() const { throw std::runtime_error("Mediator Method is not implemented"); }

std::vector<std::string> BehaviourMediator::ListNotificationInterests() const {
  return __listNoticeName ? *__listNoticeName : std::vector<std::string>{};
}

void BehaviourMediator::SendNotification(const std::string& name) const { AppFacade::instance()->SendNotification(name); }

void BehaviourMediator::SendNotification(const std::string& name, const std::any& body) const {
  AppFacade::instance()->SendNotification(name, body);
}

void BehaviourMediator::SendNotification(const std::string& name, const std::any& body, const std::string& type) const {
  AppFacade::instance()->SendNotification(name, body, type);
}
