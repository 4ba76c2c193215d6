#pragma once
// A multicast callback whose list may be changed from any thread: the list is an immutable
// vector behind a shared pointer that a lock guards, and adding or removing builds a new vector
// under the lock and swaps it in, so concurrent changes are never lost. Calls run over the list as
// it was when the call began, without the lock. Entries carry a tag (to remove them again) and an
// owner, as in Multicast.h: an entry whose owner is gone is skipped.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/runtime/Multicast.h"

namespace engine {

template <class... A>
class AtomicMulticast {
 public:
  using Fn = std::function<void(A...)>;
  using Tag = const void*;
  struct Entry {
    Fn fn;
    Tag tag = nullptr;
    CallbackOwner owner;
  };
  using List = std::vector<Entry>;

  AtomicMulticast() : list_(std::make_shared<const List>()) {}
  AtomicMulticast(const AtomicMulticast&) = delete;
  AtomicMulticast& operator=(const AtomicMulticast&) = delete;

  void Add(Fn fn, Tag tag = nullptr) { Add(CallbackOwner(), std::move(fn), tag); }
  void Add(CallbackOwner owner, Fn fn, Tag tag = nullptr) {
    if (!fn) return;
    Entry e{std::move(fn), tag, std::move(owner)};
    Change([&](List& l) {
      l.push_back(e);
      return true;
    });
  }
  // Removes the last entry carrying the tag; false when none does.
  bool Remove(Tag tag) {
    return Change([&](List& l) {
      for (size_t i = l.size(); i-- > 0;)
        if (l[i].tag == tag) {
          l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
          return true;
        }
      return false;
    });
  }
  void Clear() {
    Change([](List& l) {
      bool had = !l.empty();
      l.clear();
      return had;
    });
  }

  // The list now (entries whose owner is gone included).
  std::shared_ptr<const List> snapshot() const {
    std::lock_guard<std::mutex> lock(mu_);
    return list_;
  }
  bool empty() const {
    auto l = snapshot();
    for (const Entry& e : *l)
      if (e.owner.alive()) return false;
    return true;
  }
  size_t size() const { return snapshot()->size(); }
  explicit operator bool() const { return !empty(); }

  void operator()(A... args) const {
    auto l = snapshot();
    for (const Entry& e : *l)
      if (e.owner.alive()) e.fn(args...);
  }
  void Invoke(A... args) const { (*this)(args...); }

 private:
  // Applies edit to a copy of the current list and swaps the copy in; edit answers whether it
  // changed anything (nothing is swapped in when not). The old list is released after the lock,
  // so an entry whose end changes this list again does not wait on it.
  template <class F>
  bool Change(F&& edit) {
    std::shared_ptr<const List> old;
    std::lock_guard<std::mutex> lock(mu_);
    auto next = std::make_shared<List>(*list_);
    if (!edit(*next)) return false;
    old = std::exchange(list_, std::move(next));
    return true;
  }

  mutable std::mutex mu_;
  std::shared_ptr<const List> list_;
};

}  // namespace engine
