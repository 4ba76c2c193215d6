#pragma once
// Scene objects: a named node of the scene tree with a layer, a tag, hide flags, an active flag,
// a transform and components. Lookups by type (base classes match) and by name, messages by name
// (inactive objects receive nothing; no error when nobody handles one), copies of object trees,
// destruction at the end of the frame, and objects kept across scene loads.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Transform;

class GameObject : public Object {
  // Read by every message walk: kept beside the object's head.
  bool activeSelf_ = true;
  MessageMask messages_ = 0;       // of its own components
  MessageMask childMessages_ = 0;  // of its children's active subtrees
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  // activeInHierarchy as of a hierarchy generation (see detail::hierarchyGeneration).
  mutable std::uint64_t activeGeneration_ = 0;
  mutable bool activeCached_ = false;

 public:
  // Creates an active top-level object in the current scene; the scene owns it.
  static GameObject* Create(const std::string& name = "New Game Object");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activation awakes and enables components of the newly active subtree (Awake first for those
  // never awoken); deactivation disables them and ends their tasks.
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  // Sets the layer of this object and of all its descendants.
  void SetLayerRecursively(int layer);
  // True when this object (through its top-level ancestor) survives scene loads.
  bool dontDestroyOnLoad() const;

  // Adds a component: Awake (and OnEnable when enabled) run before this returns when the object is
  // active in the hierarchy. A Transform cannot be added.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), true);
    return raw;
  }
  // Adds a component by its registered type name; null (and an error log) for an unknown name.
  Component* AddComponent(const std::string& typeName);
  template <class T>
  T* GetOrAddComponent() {
    if (T* c = GetComponent<T>()) return c;
    return AddComponent<T>();
  }

  // First component of type T (or derived from it), in component order; components whose
  // destruction took effect are skipped.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first in sibling order. Without includeInactive
  // only objects active in the hierarchy are searched.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitComponents(includeInactive, [&](Component* c) {
      found = dynamic_cast<T*>(c);
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitComponents(includeInactive, [&](Component* c) {
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parentObject()) {
      if (!includeInactive && !g->activeInHierarchy()) continue;
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The message ids its components may handle, and those its children's active subtrees may.
  MessageMask messageMask() const { return messages_; }
  MessageMask childMessageMask() const { return childMessages_; }

  // Messages by name: every component of this object that declared a handler gets it, in component
  // order. Nothing happens on an inactive object. BroadcastMessage also reaches the active
  // descendants, depth first, parent before children.
  void SendMessage(MessageName method, const std::any& arg = {},
                   SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
  void BroadcastMessage(MessageName method, const std::any& arg = {},
                        SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

  // The first object with that name in the loaded scenes, top-level objects in scene order, each
  // searched depth first. By default only objects active in the hierarchy are found.
  static GameObject* Find(const std::string& name, bool includeInactive = false);
  static GameObject* FindWithTag(const std::string& tag);
  // Top-level objects in order (objects kept across loads included).
  static std::vector<GameObject*> RootObjects();

  GameObject* parentObject() const;

  // Internal: used by the loaders and the registry.
  void AttachComponent(std::unique_ptr<Component> c, bool runCallbacks);
  // Visits components of this subtree (active only unless includeInactive); stop when fn returns false.
  void VisitComponents(bool includeInactive, const std::function<bool(Component*)>& fn) const;

 private:
  friend struct SceneInternals;
  explicit GameObject(std::string n);
  bool keepOnLoad_ = false;
  bool destroyRequested_ = false;
  bool destroying_ = false;
};

// Counts destructions: read before a handler and compared after, it tells a walk whether anything
// may have been destroyed meanwhile. Destroyed objects stay in memory to the end of the frame.
namespace detail {
inline std::uint64_t destructionGeneration = 0;
// Raised by every change of an active flag or a parent: cached activeInHierarchy answers of
// older generations are asked again.
inline std::uint64_t hierarchyGeneration = 1;
// Raised by every write of a transform's child links (a child added, removed or moved, a masks
// refresh) and by every destruction.
inline std::uint64_t linkGeneration = 0;
}
inline std::uint64_t DestructionGeneration() { return detail::destructionGeneration; }
// Read before a handler and compared after: unchanged, a walk may go on from the child links it
// read before.
inline std::uint64_t LinkGeneration() { return detail::linkGeneration; }

// Copies an object tree with its components (through the component registry: every component
// type must be registered, see ComponentRegistry.h). References inside the copied tree point to the
// copies; references outside stay. The copy's Awake/OnEnable run before this returns when it is
// active. worldPositionStays keeps the original's world position under the new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(component->gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

// Destroys an object or a component at the end of the frame (or `delay` scaled seconds later):
// OnDisable then OnDestroy run for every component of the subtree, children first, and every Ref
// to them turns null. Destroying an object twice is harmless.
void Destroy(Object* obj, float delay = 0.0f);
// The same, at once. The memory is released at the end of the frame.
void DestroyImmediate(Object* obj);
// Keeps the object's top-level ancestor (and so the object) across scene loads.
void DontDestroyOnLoad(Object* obj);

// ---- Component lookups forwarded to the object
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine

#include "engine/scene/Transform.h"
