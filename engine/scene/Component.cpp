#include "engine/scene/Component.h"

#include <algorithm>
#include <unordered_map>

#include "engine/runtime/Debug.h"
#include "engine/scene/SceneInternals.h"

namespace engine {

namespace {
struct NameTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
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
  if (!gameObject_ || IsDestroyed() || destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (value) {
    if (!enableCalled_) {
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
  tasks.swap(tasks_);
  for (auto& t : tasks) TaskHandle(t).Stop();
}

void Component::SendMessage(MessageName method, const std::any& arg, SendMessageOptions options) {
  if (gameObject_) gameObject_->SendMessage(method, arg, options);
}

void Component::BroadcastMessage(MessageName method, const std::any& arg, SendMessageOptions options) {
  if (gameObject_) gameObject_->BroadcastMessage(method, arg, options);
}

void Component::DeclareMessage(MessageName name, MessageHandler handler) {
  for (auto& h : handlers_) {
    if (h.first == name.id()) {
      h.second = std::move(handler);
      return;
    }
  }
  handlers_.emplace_back(name.id(), std::move(handler));
}

bool Component::HasMessageHandler(MessageName name) const {
  for (auto& h : handlers_)
    if (h.first == name.id() && h.second) return true;
  return false;
}

bool Component::ReceiveMessage(MessageName name, const std::any& arg) {
  for (auto& h : handlers_) {
    if (h.first == name.id() && h.second) {
      auto fn = h.second;  // the handler may replace itself
      fn(arg);
      return true;
    }
  }
  return false;
}

}  // namespace engine
