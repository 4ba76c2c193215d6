#pragma once
// Free objects of any class, one first-in first-out queue per exact class. Each hand-out carries a
// token (PoolTokens.h) that its return must give: a return with a stale token or none, or of an
// object parked already, is ignored. An object the pool never handed out joins it with kNoToken.
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "core/base/PoolItemTraits.h"
#include "core/base/PoolTokens.h"

class GeneralObjectPool {
 public:
  using ClearCallback = std::function<void(std::shared_ptr<void>)>;

  struct Entry {
    // Points at the most derived object.
    std::shared_ptr<void> obj;
    // The same object seen as the class it was returned as, and how to dispose of it.
    void* typed = nullptr;
    void (*dispose)(void* typed) = nullptr;
  };
  struct Queue {
    std::deque<Entry> items;
    // Makes a new object of the class, once the pool has seen the class by its static type.
    std::shared_ptr<void> (*create)() = nullptr;
  };

  std::unordered_map<std::type_index, Queue> maps;

  // The oldest free object of class T, else a new T; token receives its hand-out token.
  template <class T>
  std::shared_ptr<T> CreateObject() {
    PoolToken token;
    return CreateObject<T>(token);
  }
  template <class T>
  std::shared_ptr<T> CreateObject(PoolToken& token) {
    Queue& q = maps[std::type_index(typeid(T))];
    if (!q.create) q.create = &Creator<T>;
    std::shared_ptr<void> obj;
    if (!q.items.empty()) {
      obj = std::move(q.items.front().obj);
      q.items.pop_front();
    } else {
      obj = Creator<T>();
    }
    token = HandOut(obj);
    return std::static_pointer_cast<T>(obj);
  }

  // The oldest free object of the class, else a new one of a class this pool has seen.
  std::shared_ptr<void> CreateObject(std::type_index type) {
    PoolToken token;
    return CreateObject(type, token);
  }
  std::shared_ptr<void> CreateObject(std::type_index type, PoolToken& token) {
    auto it = maps.find(type);
    std::shared_ptr<void> obj;
    if (it != maps.end() && !it->second.items.empty()) {
      obj = std::move(it->second.items.front().obj);
      it->second.items.pop_front();
    } else if (it != maps.end() && it->second.create) {
      obj = it->second.create();
    } else {
      throw std::runtime_error(std::string("cannot create pooled object of type ") + type.name());
    }
    token = HandOut(obj);
    return obj;
  }

  // The token of the object's current hand-out (kNoToken while parked or when not from this pool).
  template <class T>
  PoolToken TokenOf(const std::shared_ptr<T>& obj) const {
    return obj ? tokens_.TokenOf(MostDerived(obj.get())) : PoolTokens::kNoToken;
  }

  // Appends the object to the queue of its own exact class. Only the holder of the current hand-out
  // may return it, with its token; an object parked already is never taken twice. False (and a
  // warning) when the return is ignored.
  template <class T>
  bool RecoverObject(const std::shared_ptr<T>& obj, PoolToken token) {
    if (!obj) return false;
    std::type_index type = ExactType(*obj);
    Entry e;
    e.obj = std::shared_ptr<void>(obj, const_cast<void*>(MostDerived(obj.get())));
    if (!tokens_.TakeBack(e.obj.get(), token, e.obj, true)) return false;
    e.typed = const_cast<std::remove_const_t<T>*>(obj.get());
    e.dispose = &DisposeAs<std::remove_const_t<T>>;
    Queue& q = maps[type];
    if (type == std::type_index(typeid(T)) && !q.create) q.create = &Creator<std::remove_const_t<T>>;
    q.items.push_back(std::move(e));
    return true;
  }

  // Empties the class's queue; each object goes to `callback` when given, else is disposed as
  // PoolItemTraits says. The emptied queue stays known.
  template <class T>
  void ClearPool(const std::function<void(std::shared_ptr<T>)>& callback = {}) {
    ClearPool(std::type_index(typeid(T)), [&](std::shared_ptr<void> o) {
      if (callback) callback(std::static_pointer_cast<T>(o));
    }, static_cast<bool>(callback));
  }

  void ClearPool(std::type_index type, const ClearCallback& callback) {
    ClearPool(type, callback, static_cast<bool>(callback));
  }

  // Empties every queue, handing each object to `callback` when given (else it is dropped),
  // then forgets all classes.
  void ClearAllPool(const ClearCallback& callback = {}) {
    for (auto& [type, q] : maps) {
      while (!q.items.empty()) {
        std::shared_ptr<void> obj = std::move(q.items.front().obj);
        q.items.pop_front();
        tokens_.Forget(obj.get());
        if (callback) callback(std::move(obj));
      }
    }
    maps.clear();
  }

 private:
  template <class T>
  static const void* MostDerived(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(p);
    } else {
      return static_cast<const void*>(p);
    }
  }
  PoolToken HandOut(const std::shared_ptr<void>& obj) { return tokens_.HandOut(obj.get(), obj, true); }

  template <class T>
  static std::type_index ExactType(const T& obj) {
    if constexpr (std::is_polymorphic_v<T>) {
      return std::type_index(typeid(obj));
    } else {
      return std::type_index(typeid(T));
    }
  }

  template <class T>
  static std::shared_ptr<void> Creator() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      return std::make_shared<T>();
    } else {
      throw std::runtime_error(std::string("cannot create pooled object of type ") + typeid(T).name() +
                               ": no default constructor");
    }
  }

  template <class T>
  static void DisposeAs(void* typed) {
    pool_detail::DisposeObject(*static_cast<T*>(typed));
  }

  void ClearPool(std::type_index type, const ClearCallback& callback, bool hasCallback) {
    auto it = maps.find(type);
    if (it == maps.end()) return;
    auto& items = it->second.items;
    while (!items.empty()) {
      Entry e = std::move(items.front());
      items.pop_front();
      tokens_.Forget(e.obj.get());
      if (hasCallback) {
        callback(std::move(e.obj));
      } else if (e.dispose) {
        e.dispose(e.typed);
      }
    }
  }

  PoolTokens tokens_{"GeneralObjectPool"};
};
