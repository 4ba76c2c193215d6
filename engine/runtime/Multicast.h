#pragma once
// A multicast callback: an ordered list of callbacks called one after another, added, removed,
// replaced and cleared. An entry may carry a tag (any address naming its owner and purpose) so it
// can be removed again, as "remove then add" hooks do. A native entry that calls into an object
// carries that object as its owner: while the owner is gone the entry is skipped, and it is
// pruned when the list is called or handed to a script, so a list a script kept never calls into
// a destroyed object. Calls run over a copy of the list, so a callback that changes the list
// affects the next call only; what a callback throws propagates.
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

// The owner of a callback entry: none (the entry owns what it calls: a script function, a static
// function, captures by value or by weak handle), an object with a life (an engine object, or any
// object whose life() gives its lifetime block), or a shared object watched through a weak_ptr.
class CallbackOwner {
 public:
  CallbackOwner() = default;
  template <class T>
    requires requires(const T& t) {
      { t.life() } -> std::convertible_to<std::shared_ptr<detail::Life>>;
    }
  CallbackOwner(const T* owner)  // NOLINT: implicit on purpose
      : life_(owner ? owner->life() : nullptr), watched_(true) {}
  template <class T>
  CallbackOwner(const std::shared_ptr<T>& owner)  // NOLINT: implicit on purpose
      : weak_(std::static_pointer_cast<const void>(owner)), watched_(true), isWeak_(true) {}

  bool alive() const {
    if (!watched_) return true;
    if (isWeak_) return !weak_.expired();
    return life_ && life_->alive;
  }

 private:
  std::shared_ptr<detail::Life> life_;
  std::weak_ptr<const void> weak_;
  bool watched_ = false;
  bool isWeak_ = false;
};

template <class... A>
class Multicast {
 public:
  using Fn = std::function<void(A...)>;
  using Tag = const void*;
  using Owner = CallbackOwner;
  struct Entry {
    Fn fn;
    Tag tag = nullptr;
    Owner owner;
  };

  Multicast() = default;
  // One callback (none: empty), as an assignment of a single callback.
  Multicast(Fn fn) {  // NOLINT: implicit on purpose
    if (fn) entries_.push_back({std::move(fn), nullptr, {}});
  }

  void Add(Fn fn, Tag tag = nullptr) {
    if (fn) entries_.push_back({std::move(fn), tag, {}});
  }
  // A native entry calling into owner.
  void Add(Owner owner, Fn fn, Tag tag = nullptr) {
    if (fn) entries_.push_back({std::move(fn), tag, std::move(owner)});
  }
  // Appends every entry of another multicast.
  void Add(const Multicast& other) { entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end()); }
  // Removes the last entry carrying the tag; false when none does.
  bool Remove(Tag tag) {
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].tag == tag) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  bool Contains(Tag tag) const {
    for (auto& e : entries_)
      if (e.tag == tag) return true;
    return false;
  }
  // Replaces every entry by this one (none: clears).
  void Set(Fn fn, Tag tag = nullptr) {
    entries_.clear();
    Add(std::move(fn), tag);
  }
  void Set(Owner owner, Fn fn, Tag tag = nullptr) {
    entries_.clear();
    Add(std::move(owner), std::move(fn), tag);
  }
  void Clear() { entries_.clear(); }

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  explicit operator bool() const { return !entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Drops the entries whose owner is gone.
  void Prune() const {
    for (size_t i = entries_.size(); i-- > 0;)
      if (!entries_[i].owner.alive()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // Calls every callback in order (a copy of the list); an entry whose owner is gone by its turn
  // is skipped.
  void operator()(A... args) const {
    Prune();
    if (entries_.empty()) return;
    if (entries_.size() == 1) {
      Entry e = entries_.front();
      e.fn(args...);
      return;
    }
    std::vector<Entry> copy = entries_;
    for (auto& e : copy)
      if (e.owner.alive()) e.fn(args...);
  }
  void Invoke(A... args) const { (*this)(args...); }

 private:
  mutable std::vector<Entry> entries_;  // mutable: pruning dead entries is no change of the list
};

}  // namespace engine
