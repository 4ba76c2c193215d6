#pragma once
// A component of a scene object: the engine's callbacks (Awake, OnEnable, Start, Update, LateUpdate,
// FixedUpdate, OnDisable, OnDestroy), the enabled switch, message handlers declared by name (one
// table per class), and frame-stepped tasks started on it. Callback order:
// - Awake, then OnEnable (when enabled), run inside AddComponent when the object is active in the
//   hierarchy, otherwise when it first becomes active; a scene or template load sets the fields first.
// - Start once, in the first frame's start pass after it was awoken and enabled, before its first Update.
// - Update, (tasks), LateUpdate each frame while enabled and active in the hierarchy; FixedUpdate per fixed step.
// - OnDisable when disabled or deactivated; OnDestroy when destroyed (after OnDisable).
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Task.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;

// A message name interned once; handlers and senders compare ids, not strings.
class MessageName {
 public:
  MessageName(std::string_view name);  // NOLINT: implicit from text on purpose
  MessageName(const char* name) : MessageName(std::string_view(name)) {}
  MessageName(const std::string& name) : MessageName(std::string_view(name)) {}
  int id() const { return id_; }
  const std::string& str() const;
  friend bool operator==(MessageName a, MessageName b) { return a.id_ == b.id_; }

 private:
  int id_;
};

// A set of message ids, id modulo 64 a bit: it may hold ids it was not given, never misses one.
using MessageMask = std::uint64_t;
constexpr MessageMask MessageBit(int id) { return MessageMask{1} << (static_cast<unsigned>(id) & 63u); }

class Component;
using MessageThunk = void (*)(Component* receiver, const std::any& arg);

namespace detail {
template <class M>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
  using type = C;
};
}  // namespace detail

// The thunk of a member handler taking nothing or the message's argument.
template <auto Method>
void MessageThunkOf(Component* receiver, const std::any& arg) {
  using C = typename detail::MemberClass<decltype(Method)>::type;
  C* self = static_cast<C*>(receiver);
  if constexpr (std::is_invocable_v<decltype(Method), C*, const std::any&>)
    (self->*Method)(arg);
  else
    (self->*Method)();
}

// The message handlers of one component class, built once and never changed: message id to thunk.
// A derived class's table names its base class's table; its own entries win.
class MessageTable {
 public:
  struct Entry {
    MessageName name;
    MessageThunk thunk;
  };
  MessageTable(std::initializer_list<Entry> entries, const MessageTable* base = nullptr);
  MessageTable(const MessageTable&) = delete;
  MessageTable& operator=(const MessageTable&) = delete;

  MessageThunk Find(int id) const {
    const unsigned slot = static_cast<unsigned>(id - first_);
    return slot < thunks_.size() ? thunks_[slot] : nullptr;
  }
  MessageMask mask() const { return mask_; }

 private:
  int first_ = 0;
  std::vector<MessageThunk> thunks_;  // by id - first_; null where none
  MessageMask mask_ = 0;
};

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

class Component : public Object {
 public:
  using MessageHandler = std::function<void(const std::any& arg)>;

  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // The object's name (empty when detached).
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  // Turning it on or off calls OnEnable / OnDisable when the object is active in the hierarchy.
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Callbacks. What they throw is caught by the engine and logged as an exception.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Tasks on this component: they end when it is destroyed or its object deactivated.
  TaskHandle StartCoroutine(Task task);
  void StopCoroutine(const TaskHandle& task);
  void StopAllCoroutines();

  // Lookups on the component's object (defined in GameObject.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  void SendMessage(MessageName method, const std::any& arg = {},
                   SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
  void BroadcastMessage(MessageName method, const std::any& arg = {},
                        SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

  // Handlers of one instance, beside its class's table (probes in tests): a later declaration of
  // the same name replaces the earlier one, and they win over the table.
  void DeclareMessage(MessageName name, MessageHandler handler);
  bool HasMessageHandler(MessageName name) const {
    return (mask_ & MessageBit(name.id())) && HasHandler(name.id());
  }
  // Calls this component's handler; false when it has none.
  bool ReceiveMessage(MessageName name, const std::any& arg) {
    if (!(mask_ & MessageBit(name.id()))) return false;
    if (!own_) {
      if (MessageThunk thunk = table_ ? table_->Find(name.id()) : nullptr) {
        thunk(this, arg);
        return true;
      }
      return false;
    }
    return ReceiveSlow(name.id(), arg);
  }
  // The ids this component may handle.
  MessageMask messageMask() const { return mask_; }
  const MessageTable* messageTable() const { return table_; }

  // Internal: a task started on this component.
  void AdoptTask(detail::TaskStatePtr task);

  // Engine state (read by the frame loop and the loaders).
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  // Makes `table` this component's handlers; call it in the constructor (a static table there).
  void UseMessages(const MessageTable& table);

 private:
  friend class GameObject;
  friend struct SceneInternals;

  bool HasHandler(int id) const;
  bool ReceiveSlow(int id, const std::any& arg);
  void MessagesChanged();

  // Read by every message walk: kept beside the object's head.
  MessageMask mask_ = 0;
  const MessageTable* table_ = nullptr;
  std::unique_ptr<std::vector<std::pair<int, MessageHandler>>> own_;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  int listIndex_ = -1;  // slot in the frame loop's component list
  std::vector<detail::TaskStatePtr> tasks_;
};

}  // namespace engine

#include "engine/scene/GameObject.h"
