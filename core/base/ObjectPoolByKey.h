#pragma once
// A pool of free items grouped by the key each item carries (ICacheObject). Each hand-out of a
// shared item carries a token (PoolTokens.h) that its return must give: a return with a stale token
// or none, or of an item parked already, is ignored; an item the pool never handed out joins it with
// kNoToken. A unique item has one owner by construction and needs none.
#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/base/PoolItemTraits.h"
#include "core/base/PoolTokens.h"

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
  template <class U>
  struct IsShared : std::false_type {};
  template <class U>
  struct IsShared<std::shared_ptr<U>> : std::true_type {};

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
  // new one; token receives its hand-out token.
  T CreateObject(const Key& key) {
    PoolToken token;
    return CreateObject(key, token);
  }
  T CreateObject(const Key& key, PoolToken& token) {
    auto it = dicCache.find(key);
    if (it != dicCache.end()) {
      auto& list = it->second;
      while (!list.empty()) {
        T item = std::move(list.front());
        list.pop_front();
        if (item) {
          token = HandOut(item);
          return item;
        }
      }
    }
    T item = Create(key);
    token = item ? HandOut(item) : PoolTokens::kNoToken;
    return item;
  }

  // The token of the item's current hand-out (kNoToken while parked or when not from this pool).
  PoolToken TokenOf(const T& item) const { return item ? tokens_.TokenOf(&*item) : PoolTokens::kNoToken; }

  virtual T Create(const Key& key) {
    T item = fnCreateItem ? fnCreateItem(key) : pool_detail::MakeDefault<T>();
    if (item) item->SetCacheKey(key);
    return item;
  }

  // A unique item: parked under its key while the key has room (false when it is full).
  bool RecoverObject(T item)
    requires(!IsShared<T>::value)
  {
    return RecoverObject(std::move(item), PoolTokens::kNoToken);
  }
  // Parks the item under its key while the key has room. A shared item is returned by the holder
  // of its current hand-out, with its token; an item parked already stays parked once (true, with
  // a warning). False when the return is ignored or the key is full.
  bool RecoverObject(T item, PoolToken token) {
    if (!item) return false;
    auto& list = dicCache[item->GetCacheKey()];
    auto* raw = &*item;
    if (std::any_of(list.begin(), list.end(), [raw](const T& t) { return t && &*t == raw; })) {
      engine::Debug::LogWarning("ObjectPoolByKey: an object returned while parked is ignored");
      return true;
    }
    if constexpr (kTracked) {
      const PoolToken current = tokens_.TokenOf(raw);
      if (token == PoolTokens::kNoToken && current != PoolTokens::kNoToken) {
        engine::Debug::LogWarning("ObjectPoolByKey: a return without the token of its hand-out is ignored");
        return false;
      }
      if (token != PoolTokens::kNoToken && current != token) {
        engine::Debug::LogWarning("ObjectPoolByKey: a return with a stale token is ignored (the object is no longer the caller's)");
        return false;
      }
    }
    if (static_cast<long long>(list.size()) >= static_cast<long long>(maxCacheCount)) {
      if constexpr (kTracked) tokens_.Forget(raw);
      return false;
    }
    if constexpr (kTracked) tokens_.TakeBack(raw, token, Watch(item), true);
    list.push_back(std::move(item));
    return true;
  }

  void ClearPool() {
    for (auto& [key, list] : dicCache) {
      while (!list.empty()) {
        T item = std::move(list.front());
        list.pop_front();
        if constexpr (kTracked) {
          if (item) tokens_.Forget(&*item);
        }
        if (fnClearTitem) fnClearTitem(std::move(item));
      }
    }
    dicCache.clear();
  }

  void Dispose() { ClearPool(); }

 private:
  static constexpr bool kTracked = IsShared<T>::value;

  static std::weak_ptr<const void> Watch(const T& item) {
    if constexpr (kTracked) {
      return std::shared_ptr<const void>(item, static_cast<const void*>(&*item));
    } else {
      return {};
    }
  }
  PoolToken HandOut(const T& item) {
    if constexpr (kTracked) {
      return tokens_.HandOut(&*item, Watch(item), true);
    } else {
      return PoolTokens::kNoToken;
    }
  }

  PoolTokens tokens_{"ObjectPoolByKey"};
};
