/*
 * Implements a component's enabled switch, its task list and its message dispatch. Names are
 * interned to dense ids; a class's MessageTable maps ids to thunks, and one instance may add
 * handlers of its own that win over the table. UseMessages and DeclareMessage both end in
 * MessagesChanged, which rebuilds the mask that senders test before any exact lookup. SetEnabled
 * passes its callbacks through SceneInternals::Call and queues Start there.
 */
#include "engine/scene/Component.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "engine/runtime/Debug.h"
#include "engine/scene/SceneInternals.h"

namespace engine {

namespace {
struct NameTable {
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names;  // stable references for str()
};
NameTable& nameTable() {
  static NameTable t;
  return t;
}
const std::string emptyName;
}  // namespace

MessageName::MessageName(std::string_view name) {
  auto& t = nameTable();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  // The id is the index the name is about to take in names; entries are never removed, so an id
  // stays valid.
  id_ = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id_);
}

const std::string& MessageName::str() const { return nameTable().names[id_]; }

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name : emptyName; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && !IsDestroyed() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake, or on an inactive object, just the flag changes and no callback runs here.
  if (!gameObject_ || IsDestroyed() || destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (value) {
    if (!enableCalled_) {
      // Set before the call, so that an OnEnable which disables its own component still gets the
      // matching OnDisable.
      enableCalled_ = true;
      SceneInternals::Call(this, [this] { OnEnable(); });
    }
    if (!started_ && !startQueued_ && listIndex_ >= 0) {
      startQueued_ = true;
      SceneInternals::startQueue().push_back(Ref<Component>(this));
    }
  } else if (enableCalled_) {
    enableCalled_ = false;
    SceneInternals::Call(this, [this] { OnDisable(); });
  }
}

TaskHandle Component::StartCoroutine(Task task) {
  TaskHandle h = StartTask(this, std::move(task));
  return h;
}

void Component::AdoptTask(detail::TaskStatePtr task) {
  // From 16 entries on, finished tasks are swept out before each addition. Running ones stay, so
  // the list can grow past 16.
  if (tasks_.size() >= 16)
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const detail::TaskStatePtr& t) { return t->done; }),
                 tasks_.end());
  tasks_.push_back(std::move(task));
}

void Component::StopCoroutine(const TaskHandle& task) {
  TaskHandle h = task;
  h.Stop();
}

void Component::StopAllCoroutines() {
  if (tasks_.empty()) return;
  std::vector<detail::TaskStatePtr> tasks;
  // The loop walks a local list, so a task adopted while the others stop lands in the emptied
  // member and is left running.
  tasks.swap(tasks_);
  for (auto& t : tasks) TaskHandle(t).Stop();
}

void Component::SendMessage(MessageName method, const std::any& arg, SendMessageOptions options) {
  if (gameObject_) gameObject_->SendMessage(method, arg, options);
}

void Component::BroadcastMessage(MessageName method, const std::any& arg, SendMessageOptions options) {
  if (gameObject_) gameObject_->BroadcastMessage(method, arg, options);
}

MessageTable::MessageTable(std::initializer_list<Entry> entries, const MessageTable* base) {
  std::vector<std::pair<int, MessageThunk>> all;
  // The base's thunks are copied, so the base table must be built before this one.
  if (base)
    for (std::size_t i = 0; i < base->thunks_.size(); ++i)
      if (base->thunks_[i]) all.emplace_back(base->first_ + static_cast<int>(i), base->thunks_[i]);
  for (const Entry& e : entries) {
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.first == e.name.id(); });
    if (it != all.end())
      it->second = e.thunk;
    else
      all.emplace_back(e.name.id(), e.thunk);
  }
  if (all.empty()) return;
  auto [lo, hi] = std::minmax_element(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  first_ = lo->first;
  // One slot for each id from lowest to highest: ids 5 and 9 give five slots, with the first and
  // last filled. Find(3) wraps to a huge unsigned slot and yields null.
  thunks_.assign(static_cast<std::size_t>(hi->first - first_ + 1), nullptr);
  for (const auto& [id, thunk] : all) {
    thunks_[static_cast<std::size_t>(id - first_)] = thunk;
    // An entry with a null thunk hides the base's handler and sets no bit.
    if (thunk) mask_ |= MessageBit(id);
  }
}

void Component::UseMessages(const MessageTable& table) {
  // Just the address is kept, so the table must outlive the component.
  table_ = &table;
  MessagesChanged();
}

void Component::DeclareMessage(MessageName name, MessageHandler handler) {
  if (!own_) own_ = std::make_unique<std::vector<std::pair<int, MessageHandler>>>();
  auto it = std::find_if(own_->begin(), own_->end(), [&](const auto& h) { return h.first == name.id(); });
  if (it != own_->end())
    it->second = std::move(handler);
  else
    own_->emplace_back(name.id(), std::move(handler));
  MessagesChanged();
}

void Component::MessagesChanged() {
  MessageMask m = table_ ? table_->mask() : 0;
  if (own_)
    for (const auto& h : *own_)
      if (h.second) m |= MessageBit(h.first);
  // Swapping one handler for another of the same name leaves the bits alone, so the object needs
  // no refresh.
  if (m == mask_) return;
  mask_ = m;
  if (gameObject_ && !destroyed_) SceneInternals::RefreshMessages(gameObject_);
}

// The exact check behind the mask, where ids 64 apart, such as 3 and 67, share a bit. An empty own
// handler falls through to the table.
bool Component::HasHandler(int id) const {
  if (own_)
    for (const auto& h : *own_)
      if (h.first == id && h.second) return true;
  return table_ && table_->Find(id);
}

// Needs own_ to be set, which ReceiveMessage checks first.
bool Component::ReceiveSlow(int id, const std::any& arg) {
  for (const auto& h : *own_) {
    if (h.first == id && h.second) {
      MessageHandler fn = h.second;  // the handler may replace itself
      fn(arg);
      // Leaves at once, because the handler may have added to own_ and invalidated this loop's
      // iterators.
      return true;
    }
  }
  if (MessageThunk thunk = table_ ? table_->Find(id) : nullptr) {
    thunk(this, arg);
    return true;
  }
  return false;
}

}  // namespace engine
