#pragma once
// The one facade of the system, installed as the mediator framework's facade singleton.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/lua/Lifetime.h"
#include "engine/mvc/Facade.h"

// A life of its own: the framework's singleton can be removed and installed anew.
class AppFacade : public engine::mvc::Facade, public engine::lua::Lifetime {
 public:
  // The installed facade as an AppFacade: created and installed on first use (and again after
  // the framework's singleton was removed); null when another class of facade is installed.
  static AppFacade* instance();

  // Registers the one command type for each name, in order.
  template <class T>
  void RegisterMultiCommand(const std::vector<std::string>& noticeNames) {
    for (const auto& name : noticeNames) RegisterCommand<T>(name);
  }
  void RegisterMultiCommand(const CommandFactory& factory, const std::vector<std::string>& noticeNames);
  void RemoveMultiCommand(const std::vector<std::string>& noticeNames);

  // The registered proxy of that name as a T; null when none is registered. A proxy of another
  // class is a caller error: std::bad_cast.
  template <class T>
  std::shared_ptr<T> GetProxy(const std::string& proxyName) const {
    std::shared_ptr<engine::mvc::IProxy> proxy = RetrieveProxy(proxyName);
    if (!proxy) return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(proxy);
    if (!typed) throw std::bad_cast();
    return typed;
  }
};
