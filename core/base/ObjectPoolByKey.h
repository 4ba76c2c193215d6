#pragma once
// A pool of free items grouped by the key each item carries (ICacheObject).
#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/base/PoolItemTraits.h"

template <class Key = std::string>
class ICacheObject {
 public:
  virtual ~ICacheObject() = default;
  virtual Key GetCacheKey() const = 0;
  virtual void SetCacheKey(const Key& key) = 0;
};

// T is a nullable handle (std::shared_ptr or std::unique_ptr) to a class deriving ICacheObject<Key>.
template <class T, class Key = std::string>
class ObjectPoolByKey {
 public:
  using DelegateCreateItem = std::function<T(const Key&)>;
  using DelegateClearItem = std::function<void(T)>;

  std::unordered_map<Key, std::deque<T>> dicCache;
  DelegateCreateItem fnCreateItem;
  DelegateClearItem fnClearTitem;
  int maxCacheCount = INT_MAX;

  ObjectPoolByKey() = default;
  explicit ObjectPoolByKey(DelegateCreateItem create, DelegateClearItem clear = {})
      : fnCreateItem(std::move(create)), fnClearTitem(std::move(clear)) {}
  virtual ~ObjectPoolByKey() = default;
  ObjectPoolByKey(const ObjectPoolByKey&) = delete;
  ObjectPoolByKey& operator=(const ObjectPoolByKey&) = delete;

  // The number of keys seen, not of items.
  int Count() const { return static_cast<int>(dicCache.size()); }

  // The first real item from the front of the key's list (empty entries are discarded), else a
  // new one.
  T CreateObject(const Key& key) {
    auto it = dicCache.find(key);
    if (it != dicCache.end()) {
      auto& list = it->second;
      while (!list.empty()) {
        T item = std::move(list.front());
        list.pop_front();
        if (item) return item;
      }
    }
    return Create(key);
  }

  virtual T Create(const Key& key) {
    T item = fnCreateItem ? fnCreateItem(key) : pool_detail::MakeDefault<T>();
    if (item) item->SetCacheKey(key);
    return item;
  }

  bool RecoverObject(T item) {
    if (!item) return false;
    auto& list = dicCache[item->GetCacheKey()];
    auto* raw = &*item;
    if (std::any_of(list.begin(), list.end(), [raw](const T& t) { return t && &*t == raw; })) return true;
    if (static_cast<long long>(list.size()) >= static_cast<long long>(maxCacheCount)) return false;
    list.push_back(std::move(item));
    return true;
  }

  void ClearPool() {
    for (auto& [key, list] : dicCache) {
      while (!list.empty()) {
        T item = std::move(list.front());
        list.pop_front();
        if (fnClearTitem) fnClearTitem(std::move(item));
      }
    }
    dicCache.clear();
  }

  void Dispose() { ClearPool(); }
};
