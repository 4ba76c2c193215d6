#pragma once
// A life of its own for a plain native object that the scripts may keep (a service its owner
// replaces, a process singleton that can be reset): what the scripts hold of it turns invalid when
// the object is destroyed, as an engine object's does, so a kept value is a script error naming
// the class, never freed memory. A copy or a move is another object with a new life; an
// assignment keeps the target's.
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine::lua {

class Lifetime {
 public:
  Lifetime() : life_(std::make_shared<engine::detail::Life>()) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() { life_->alive = false; }

  const std::shared_ptr<engine::detail::Life>& life() const { return life_; }

 private:
  std::shared_ptr<engine::detail::Life> life_;
};

// The object carries a life of its own: an engine object or a Lifetime.
template <class T>
constexpr bool kHasOwnLife = std::is_base_of_v<engine::Object, T> || std::is_base_of_v<Lifetime, T>;

}  // namespace engine::lua
