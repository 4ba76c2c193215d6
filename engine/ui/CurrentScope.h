#pragma once
// The static `current` of a widget, list or tree: the object whose handlers run now. The slot
// holds a weak handle, so a destroyed object is never anyone's `current` (it reads as none), and
// it is written only through a CurrentScope, which sets it for a handler call and puts the
// previous value back on every exit, a thrown script error included. A previous value whose
// object was destroyed meanwhile comes back as none.
#include "engine/scene/Object.h"

namespace engine {

template <class T>
class CurrentScope;

template <class T>
class Current {
 public:
  Current() = default;
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

  T* get() const { return ref_.get(); }
  operator T*() const { return ref_.get(); }
  T* operator->() const { return ref_.get(); }
  // Forgets obj when it is the current one (its destroy step).
  void Forget(const T* obj) {
    if (ref_.get() == obj) ref_.reset();
  }

 private:
  friend class CurrentScope<T>;
  Ref<T> ref_;
};

template <class T>
class [[nodiscard]] CurrentScope {
 public:
  CurrentScope(Current<T>& slot, T* now) : slot_(slot), before_(slot.ref_) { slot_.ref_ = Ref<T>(now); }
  ~CurrentScope() { slot_.ref_ = before_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  Current<T>& slot_;
  Ref<T> before_;
};

}  // namespace engine
