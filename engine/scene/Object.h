#pragma once
// Base of every engine object (scene objects, components, assets) and the weak handle to one.
// Instance ids are unique across threads (an asset may be made on a worker); everything else of an
// object, and every Ref, belongs to the main thread once the object is handed over.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Editor and saving flags of an object; the headless engine only stores them.
enum class HideFlags : int {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) { return HideFlags(int(a) | int(b)); }
constexpr HideFlags operator&(HideFlags a, HideFlags b) { return HideFlags(int(a) & int(b)); }
constexpr bool HasFlag(HideFlags set, HideFlags f) { return (int(set) & int(f)) == int(f); }

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  // True once the object was destroyed (or its destruction took effect): every Ref to it is null.
  bool IsDestroyed() const { return !life_->alive; }
  // Turns every Ref to this object null. Called by the engine when destruction takes effect.
  void MarkDestroyed() { life_->alive = false; }
  const std::shared_ptr<detail::Life>& life() const { return life_; }

  HideFlags hideFlags = HideFlags::None;

 private:
  std::shared_ptr<detail::Life> life_;
  int instanceId_;
};

// A weak handle to an engine object: it compares as none once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.lifeBlock() : nullptr) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  const std::shared_ptr<detail::Life>& lifeBlock() const { return life_; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
