#pragma once
// A first-in first-out pool of free items with optional create and clear callbacks and a cap.
// T is the handle the pool hands out (see PoolItemTraits.h). The queue is a ring over one
// buffer, so taking and returning items in steady state allocates nothing.
#include <climits>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "core/base/PoolItemTraits.h"

template <class T>
class ObjectPoolUtil {
 public:
  using DelegateCreateItem = std::function<T()>;
  using DelegateClearItem = std::function<void(T)>;

  // The most items the queue keeps; an owner may lower it.
  int maxCacheCount = INT_MAX;
  DelegateCreateItem fnCreateItem;
  DelegateClearItem fnClearItem;

  ObjectPoolUtil() = default;
  explicit ObjectPoolUtil(DelegateCreateItem create, DelegateClearItem clear = {})
      : fnCreateItem(std::move(create)), fnClearItem(std::move(clear)) {}
  ObjectPoolUtil(const ObjectPoolUtil&) = delete;
  ObjectPoolUtil& operator=(const ObjectPoolUtil&) = delete;

  int Count() const { return static_cast<int>(count_); }

  // The oldest free item, else a new one from fnCreateItem or T's default constructor.
  T CreateObject() {
    if (count_ > 0) {
      T item = std::move(ring_[head_]);
      ring_[head_] = T{};
      head_ = (head_ + 1) % ring_.size();
      --count_;
      return item;
    }
    if (fnCreateItem) return fnCreateItem();
    return pool_detail::MakeDefault<T>();
  }

  // Keeps the item unless the queue already holds maxCacheCount items. The caller returns an
  // item once: duplicates are not looked for.
  bool RecoverObject(T item) {
    if (static_cast<long long>(count_) >= static_cast<long long>(maxCacheCount)) return false;
    if (count_ == ring_.size()) Grow();
    ring_[(head_ + count_) % ring_.size()] = std::move(item);
    ++count_;
    return true;
  }

  // Empties the queue; each item goes to fnClearItem, else is disposed as PoolItemTraits says.
  void Clear() {
    while (count_ > 0) {
      T item = std::move(ring_[head_]);
      ring_[head_] = T{};
      head_ = (head_ + 1) % ring_.size();
      --count_;
      if (fnClearItem) {
        fnClearItem(std::move(item));
      } else {
        pool_detail::DisposeDefault(item);
      }
    }
    head_ = 0;
  }

  void Dispose() { Clear(); }

 private:
  void Grow() {
    std::vector<T> bigger(ring_.empty() ? 8 : ring_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<T> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};
