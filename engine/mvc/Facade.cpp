/*
 * Delivers notifications to mediators and commands through one observer list per name, found by
 * the name's interned id. Registering or removing builds a new list and retires the old one if a
 * dispatch is running, so NotifyObservers can keep walking the list it began with. Removal also
 * overwrites the entries in retired lists with an observer that does nothing. Only the name table
 * is locked; the facade's own lists and maps must not be changed from several threads at once.
 */
#include "engine/mvc/Facade.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine::mvc {

namespace {
std::unique_ptr<Facade>& slot() {
  static std::unique_ptr<Facade> f;
  return f;
}

// Names are added and not removed, and a deque does not move its elements when it grows at the
// end. The keys in ids and the text pointers held by NotificationName rely on both.
struct NameTable {
  std::mutex lock;
  std::unordered_map<std::string_view, int> ids;  // views of `names`
  std::deque<std::string> names;
};
NameTable& nameTable() {
  static NameTable t;
  return t;
}
}  // namespace

// The id is the name's index in names: the first name seen gets 0, the next 1, and an equal text
// gets the same id again.
NotificationName::NotificationName(std::string_view name) {
  NameTable& t = nameTable();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.ids.find(name);
  if (it == t.ids.end()) {
    const std::string& kept = t.names.emplace_back(name);
    // The key must view the stored copy, as the caller's text may be gone after this call.
    it = t.ids.emplace(std::string_view(kept), static_cast<int>(t.names.size() - 1)).first;
  }
  id_ = it->second;
  text_ = &t.names[static_cast<std::size_t>(id_)];
}

// Shows only the type of the body, not its value; a missing body or an empty type reads "null".
std::string Notification::ToString() const {
  std::string s = "Notification Name: " + name_.str() + "\nBody:";
  s += body_.has_value() ? body_.type().name() : "null";
  s += "\nType:" + (type_.empty() ? std::string("null") : type_);
  return s;
}

void Notifier::SendNotification(NotificationName name, std::any body, const std::string& type) const {
  Facade::Instance().SendNotification(name, std::move(body), type);
}

Facade::Facade() = default;
Facade::~Facade() = default;

Facade& Facade::Instance() {
  if (!slot()) slot() = std::make_unique<Facade>();
  return *slot();
}

Facade* Facade::Current() { return slot().get(); }

// f must not be null, since the result is dereferenced. The earlier facade is destroyed here, so
// references to it must no longer be used.
Facade& Facade::Install(std::unique_ptr<Facade> f) {
  slot() = std::move(f);
  return *slot();
}

void Facade::Uninstall() { slot().reset(); }

// The observer that runs the name's command: a fresh one from the factory per notification.
class Facade::CommandObserver final : public IMediator {
 public:
  CommandObserver(Facade* facade, const Registration* registration)
      : facade_(facade), registration_(registration) {}
  std::string MediatorName() const override { return {}; }
  // Passes its own registration along, so that RunCommand can tell whether it is still the current
  // one.
  void HandleNotification(const INotification& n) override { facade_->RunCommand(n, registration_); }

 private:
  Facade* facade_;
  const Registration* registration_;  // owns this
};

namespace {
// What a retracted entry calls.
class Retracted final : public IMediator {
 public:
  std::string MediatorName() const override { return {}; }
  void HandleNotification(const INotification&) override {}
};
// Has no state, so one object can stand in for every removed entry.
Retracted retracted;
}  // namespace

void Facade::AddObserver(NotificationName name, const std::shared_ptr<Registration>& r) {
  const auto id = static_cast<std::size_t>(name.id());
  if (id >= observers_.size()) observers_.resize(id + 1);
  auto& cur = observers_[id];
  auto next = cur ? std::make_shared<ObserverList>(*cur) : std::make_shared<ObserverList>();
  next->walk.push_back(r->observer.get());
  next->owners.push_back(r);
  // Has to come before the assignment below, which would otherwise free a list that a dispatch is
  // walking.
  Retire(std::move(cur));
  cur = std::move(next);
}

void Facade::RemoveObservers(NotificationName name, const Registration* r) {
  const auto id = static_cast<std::size_t>(name.id());
  if (id >= observers_.size() || !observers_[id]) return;
  ObserverList& cur = *observers_[id];
  // A mediator that lists a name twice has both entries dropped by the first call; the second call
  // ends here without copying the list.
  if (std::none_of(cur.owners.begin(), cur.owners.end(), [&](const auto& o) { return o.get() == r; })) return;
  auto next = std::make_shared<ObserverList>();
  for (std::size_t i = 0; i < cur.owners.size(); ++i) {
    if (cur.owners[i].get() == r) continue;
    next->walk.push_back(cur.walk[i]);
    next->owners.push_back(cur.owners[i]);
  }
  Retire(std::move(observers_[id]));
  // When no observer is left the slot stays null, which NotifyObservers and ObserverCount take as
  // none.
  if (!next->walk.empty()) observers_[id] = std::move(next);
}

void Facade::Retract(const Registration* r) {
  for (auto& list : retired_)
    for (std::size_t i = 0; i < list->owners.size(); ++i)
      if (list->owners[i].get() == r) list->walk[i] = &retracted;
}

void Facade::RegisterCommand(NotificationName name, CommandFactory factory) {
  auto it = commands_.find(name.id());
  if (it != commands_.end()) {
    it->second.factory = std::move(factory);  // keeps its place among the observers
    return;
  }
  auto r = std::make_shared<Registration>();
  // The registration owns the observer, which points back with a raw pointer; a shared one would
  // form a cycle and neither would be freed.
  r->observer = std::make_shared<CommandObserver>(this, r.get());
  commands_[name.id()] = {std::move(factory), r};
  AddObserver(name, r);
}

void Facade::RemoveCommand(NotificationName name) {
  auto it = commands_.find(name.id());
  if (it == commands_.end()) return;
  // Kept alive here because the erase and RemoveObservers may drop the other owners, while Retract
  // still needs the pointer.
  std::shared_ptr<Registration> r = std::move(it->second.registration);
  commands_.erase(it);
  RemoveObservers(name, r.get());
  Retract(r.get());
}

// Does nothing when the command is gone, when the name now has a different registration, or when
// the factory is empty. The command object lives only for this one call.
void Facade::RunCommand(const INotification& n, const Registration* r) {
  auto c = commands_.find(n.name().id());
  if (c == commands_.end() || c->second.registration.get() != r || !c->second.factory) return;
  CommandFactory factory = c->second.factory;  // the command may register the name again
  std::unique_ptr<ICommand> cmd = factory();
  if (cmd) cmd->Execute(n);
}

bool Facade::HasCommand(NotificationName name) const { return commands_.count(name.id()) > 0; }

bool Facade::RegisterMediator(std::shared_ptr<IMediator> mediator) {
  if (!mediator) return false;
  std::string name = mediator->MediatorName();
  if (mediators_.count(name)) return false;
  MediatorEntry e;
  e.mediator = mediator;
  for (const std::string& n : mediator->ListNotificationInterests()) e.interests.emplace_back(n);
  // One registration serves all interests, so a single Retract silences the mediator under every
  // name.
  e.registration = std::make_shared<Registration>();
  e.registration->observer = mediator;
  for (NotificationName n : e.interests) AddObserver(n, e.registration);
  // Stored before OnRegister runs, so the mediator can already be found, or removed, from inside
  // that call.
  mediators_[name] = std::move(e);
  mediator->OnRegister();
  return true;
}

std::shared_ptr<IMediator> Facade::RetrieveMediator(const std::string& name) const {
  auto it = mediators_.find(name);
  return it == mediators_.end() ? nullptr : it->second.mediator;
}

std::shared_ptr<IMediator> Facade::RemoveMediator(const std::string& name) {
  auto it = mediators_.find(name);
  if (it == mediators_.end()) return nullptr;
  // The entry is taken out of the map first, so OnRemove finds the name free and may register it
  // again. By then no list under way can reach the mediator any more.
  MediatorEntry e = std::move(it->second);
  mediators_.erase(it);
  for (NotificationName n : e.interests) RemoveObservers(n, e.registration.get());
  Retract(e.registration.get());
  e.mediator->OnRemove();
  return e.mediator;
}

bool Facade::HasMediator(const std::string& name) const { return mediators_.count(name) > 0; }

void Facade::RegisterProxy(std::shared_ptr<IProxy> proxy) {
  if (!proxy) return;
  std::string name = proxy->ProxyName();
  auto old = proxies_.find(name);
  std::shared_ptr<IProxy> replaced;
  if (old != proxies_.end()) replaced = old->second;
  // The new proxy is in place before the old one's OnRemove, which therefore finds its successor
  // under the name. Registering the same proxy again skips OnRemove but calls OnRegister once
  // more.
  proxies_[name] = proxy;
  if (replaced && replaced != proxy) replaced->OnRemove();
  proxy->OnRegister();
}

std::shared_ptr<IProxy> Facade::RetrieveProxy(const std::string& name) const {
  auto it = proxies_.find(name);
  return it == proxies_.end() ? nullptr : it->second;
}

std::shared_ptr<IProxy> Facade::RemoveProxy(const std::string& name) {
  auto it = proxies_.find(name);
  if (it == proxies_.end()) return nullptr;
  auto p = it->second;
  proxies_.erase(it);
  p->OnRemove();
  return p;
}

bool Facade::HasProxy(const std::string& name) const { return proxies_.count(name) > 0; }

void Facade::SendNotification(NotificationName name, std::any body) {
  // The body moved once, into the notification; no type text.
  Notification n(name);
  n.body_ = std::move(body);
  NotifyObservers(n);
}

void Facade::SendNotification(NotificationName name, std::any body, const std::string& type) {
  Notification n(name);
  n.body_ = std::move(body);
  n.type_ = type;
  NotifyObservers(n);
}

void Facade::NotifyObservers(const INotification& n) {
  const auto id = static_cast<std::size_t>(n.name().id());
  if (id >= observers_.size() || !observers_[id]) return;
  // Registrations made meanwhile copy the list and keep the one walked here, with its observers,
  // until the outermost dispatch ends.
  const ObserverList& snapshot = *observers_[id];
  // Counts in the destructor so that a throwing observer is covered too. With one dispatch nested
  // in another the count goes 2, 1, 0, and the retired lists are freed only at 0.
  struct Dispatch {
    Facade* f;
    explicit Dispatch(Facade* facade) : f(facade) { ++f->dispatching_; }
    ~Dispatch() {
      if (--f->dispatching_ == 0 && !f->retired_.empty()) {
        // Moved out before being freed, because destroying the observers may run code that comes
        // back into the facade.
        auto gone = std::move(f->retired_);
        f->retired_.clear();
      }
    }
  } dispatch(this);
  // Each entry is read when the walk reaches it: a removal meanwhile retracts it in place.
  IMediator* const* walk = snapshot.walk.data();
  // The length can be read once: Retract and Clear overwrite entries of a walked list but do not
  // add or remove any.
  const std::size_t count = snapshot.walk.size();
  for (std::size_t i = 0; i < count; ++i) walk[i]->HandleNotification(n);
}

size_t Facade::ObserverCount(NotificationName name) const {
  const auto id = static_cast<std::size_t>(name.id());
  return id >= observers_.size() || !observers_[id] ? 0 : observers_[id]->walk.size();
}

// Outside a dispatch nothing is kept, and the list is released when the parameter goes out of
// scope.
void Facade::Retire(std::shared_ptr<ObserverList> list) {
  if (list && dispatching_ > 0) retired_.push_back(std::move(list));
}

// May be called during a dispatch: the lists are retired first, then all their entries are
// silenced, and their owners stay alive until the dispatch ends. OnRemove is not called for
// mediators or proxies.
void Facade::Clear() {
  for (auto& list : observers_)
    if (list) Retire(std::move(list));
  for (auto& list : retired_) std::fill(list->walk.begin(), list->walk.end(), &retracted);
  observers_.clear();
  commands_.clear();
  mediators_.clear();
  proxies_.clear();
}

}  // namespace engine::mvc
