#pragma once
// A multicast callback: an ordered list of callbacks called one after another, added, removed,
// replaced and cleared. An entry may carry a tag (any address naming its owner and purpose) so it
// can be removed again, as "remove then add" hooks do. Calls run over a copy of the list, so a
// callback that changes the list affects the next call only; what a callback throws propagates.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... A>
class Multicast {
 public:
  using Fn = std::function<void(A...)>;
  using Tag = const void*;
  struct Entry {
    Fn fn;
    Tag tag = nullptr;
  };

  Multicast() = default;
  // One callback (none: empty), as an assignment of a single callback.
  Multicast(Fn fn) {  // NOLINT: implicit on purpose
    if (fn) entries_.push_back({std::move(fn), nullptr});
  }

  void Add(Fn fn, Tag tag = nullptr) {
    if (fn) entries_.push_back({std::move(fn), tag});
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
  void Clear() { entries_.clear(); }

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  explicit operator bool() const { return !entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Calls every callback in order (a copy of the list).
  void operator()(A... args) const {
    if (entries_.empty()) return;
    if (entries_.size() == 1) {
      Fn f = entries_.front().fn;
      f(args...);
      return;
    }
    std::vector<Entry> copy = entries_;
    for (auto& e : copy) e.fn(args...);
  }
  void Invoke(A... args) const { (*this)(args...); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
