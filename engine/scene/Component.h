#pragma once
// A component of a scene object: the engine's callbacks (Awake, OnEnable, Start, Update, LateUpdate,
// FixedUpdate, OnDisable, OnDestroy), the enabled switch, message handlers declared by name, and
// frame-stepped tasks started on it. Callback order:
// - Awake, then OnEnable (when enabled), run inside AddComponent when the object is active in the
//   hierarchy, otherwise when it first becomes active; a scene or template load sets the fields first.
// - Start once, in the first frame's start pass after it was awoken and enabled, before its first Update.
// - Update, (tasks), LateUpdate each frame while enabled and active in the hierarchy; FixedUpdate per fixed step.
// - OnDisable when disabled or deactivated; OnDestroy when destroyed (after OnDisable).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

  // Message handlers: declare them in the constructor. A later declaration of the same name (a
  // derived class's) replaces the earlier one, so the most derived handler runs.
  void DeclareMessage(MessageName name, MessageHandler handler);
  bool HasMessageHandler(MessageName name) const;
  // Calls this component's handler; false when it declared none.
  bool ReceiveMessage(MessageName name, const std::any& arg);

  // Internal: a task started on this component.
  void AdoptTask(detail::TaskStatePtr task);

  // Engine state (read by the frame loop and the loaders).
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class GameObject;
  friend struct SceneInternals;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  int listIndex_ = -1;  // slot in the frame loop's component list
  std::vector<std::pair<int, MessageHandler>> handlers_;
  std::vector<detail::TaskStatePtr> tasks_;
};

}  // namespace engine

#include "engine/scene/GameObject.h"
