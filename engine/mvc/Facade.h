#pragma once
// The facade of the mediator framework: commands, mediators and proxies registered by name, and
// notifications sent to every command and mediator registered for the name, in the order their
// registrations were made. Registering a command again for a name replaces its factory and keeps
// its place: it is still called once. A dispatch walks a snapshot of the observers: what is
// registered during it is called from the next notification on, what is removed during it is not
// called any more. Observers are found by the name's interned id. One facade is installed as the
// framework's singleton.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/mvc/Command.h"
#include "engine/mvc/Mediator.h"
#include "engine/mvc/Notification.h"
#include "engine/mvc/Proxy.h"

namespace engine::mvc {

class Facade {
 public:
  using CommandFactory = std::function<std::unique_ptr<ICommand>()>;

  Facade();
  virtual ~Facade();
  Facade(const Facade&) = delete;
  Facade& operator=(const Facade&) = delete;

  // The installed facade; a plain Facade is installed on first use when none is.
  static Facade& Instance();
  // The installed facade or null.
  static Facade* Current();
  // Installs `f` as the singleton (replacing any earlier one) and returns it.
  static Facade& Install(std::unique_ptr<Facade> f);
  // Removes the singleton (tests).
  static void Uninstall();

  // Commands.
  void RegisterCommand(NotificationName name, CommandFactory factory);
  template <class T>
  void RegisterCommand(NotificationName name) {
    static_assert(std::is_base_of_v<ICommand, T>, "RegisterCommand needs an ICommand");
    RegisterCommand(name, [] { return std::unique_ptr<ICommand>(new T()); });
  }
  void RemoveCommand(NotificationName name);
  bool HasCommand(NotificationName name) const;

  // Mediators. A name already registered is ignored (false). Routes the interest list, then calls
  // OnRegister. The facade shares ownership; a mediator that is a scene component passes a
  // non-owning pointer and removes itself before it is destroyed.
  bool RegisterMediator(std::shared_ptr<IMediator> mediator);
  std::shared_ptr<IMediator> RetrieveMediator(const std::string& name) const;
  // Unroutes it and calls OnRemove; an unknown name does nothing (null).
  std::shared_ptr<IMediator> RemoveMediator(const std::string& name);
  bool HasMediator(const std::string& name) const;

  // Proxies. Registering a name again replaces the proxy (the old one gets OnRemove).
  void RegisterProxy(std::shared_ptr<IProxy> proxy);
  std::shared_ptr<IProxy> RetrieveProxy(const std::string& name) const;
  std::shared_ptr<IProxy> RemoveProxy(const std::string& name);
  bool HasProxy(const std::string& name) const;

  // Notifications. What an observer throws propagates to the sender (the rest of that dispatch is
  // not called), as a direct call would.
  void SendNotification(NotificationName name, std::any body = {});
  void SendNotification(NotificationName name, std::any body, const std::string& type);
  // A body of another type is built in the notification itself (what std::any(body) would hold).
  template <class T>
    requires(!std::is_same_v<std::decay_t<T>, std::any>)
  void SendNotification(NotificationName name, T&& body) {
    Notification n(name);
    n.body_.emplace<std::decay_t<T>>(std::forward<T>(body));
    NotifyObservers(n);
  }
  virtual void NotifyObservers(const INotification& notification);

  // Number of observers of a name (tests and diagnostics).
  size_t ObserverCount(NotificationName name) const;
  // Drops every registration (tests).
  void Clear();

 private:
  class CommandObserver;
  // One registration of a mediator, or of the command for a name (then `observer` runs it). The
  // lists that hold it keep it, and with it its observer, alive.
  struct Registration {
    std::shared_ptr<IMediator> observer;
  };
  // A dispatch calls `walk` as it stands: a removal made during a dispatch points the removed
  // registration's entries of every list that may be walking at an observer that does nothing.
  struct ObserverList {
    std::vector<IMediator*> walk;
    std::vector<std::shared_ptr<Registration>> owners;  // beside `walk`, index for index
  };

  void AddObserver(NotificationName name, const std::shared_ptr<Registration>& r);
  void RemoveObservers(NotificationName name, const Registration* r);
  // Stops dispatches under way from calling it: the lists they walk are all retired by now (its
  // entries stay in them, keeping it alive).
  void Retract(const Registration* r);
  // Keeps a replaced list alive while a dispatch may be walking it.
  void Retire(std::shared_ptr<ObserverList> list);
  void RunCommand(const INotification& n, const Registration* r);

  // Copy-on-write lists by name id: a dispatch holds the list it started with.
  std::vector<std::shared_ptr<ObserverList>> observers_;
  int dispatching_ = 0;  // dispatches under way, nested ones included
  std::vector<std::shared_ptr<ObserverList>> retired_;
  struct CommandEntry {
    CommandFactory factory;
    std::shared_ptr<Registration> registration;
  };
  std::unordered_map<int, CommandEntry> commands_;  // by name id
  struct MediatorEntry {
    std::shared_ptr<IMediator> mediator;
    std::vector<NotificationName> interests;
    std::shared_ptr<Registration> registration;
  };
  std::unordered_map<std::string, MediatorEntry> mediators_;
  std::unordered_map<std::string, std::shared_ptr<IProxy>> proxies_;
};

}  // namespace engine::mvc
