#pragma once
// Free objects of any class, one first-in first-out queue per exact class.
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

  // The oldest free object of class T, else a new T.
  template <class T>
  std::shared_ptr<T> CreateObject() {
    Queue& q = maps[std::type_index(typeid(T))];
    if (!q.create) q.create = &Creator<T>;
    if (!q.items.empty()) {
      std::shared_ptr<void> obj = std::move(q.items.front().obj);
      q.items.pop_front();
      return std::static_pointer_cast<T>(obj);
    }
    return std::static_pointer_cast<T>(Creator<T>());
  }

  // The oldest free object of the class, else a new one of a class this pool has seen.
  std::shared_ptr<void> CreateObject(std::type_index type) {
    auto it = maps.find(type);
    if (it != maps.end() && !it->second.items.empty()) {
      std::shared_ptr<void> obj = std::move(it->second.items.front().obj);
      it->second.items.pop_front();
      return obj;
    }
    if (it != maps.end() && it->second.create) return it->second.create();
    throw std::runtime_error(std::string("cannot create pooled object of type ") + type.name());
  }

  // Appends the object to the queue of its own exact class.
  template <class T>
  void RecoverObject(const std::shared_ptr<T>& obj) {
    if (!obj) return;
    std::type_index type = ExactType(*obj);
    Entry e;
    if constexpr (std::is_polymorphic_v<T>) {
      e.obj = std::shared_ptr<void>(obj, dynamic_cast<void*>(obj.get()));
    } else {
      e.obj = std::shared_ptr<void>(obj, static_cast<void*>(obj.get()));
    }
    e.typed = const_cast<std::remove_const_t<T>*>(obj.get());
    e.dispose = &DisposeAs<std::remove_const_t<T>>;
    Queue& q = maps[type];
    if (type == std::type_index(typeid(T)) && !q.create) q.create = &Creator<std::remove_const_t<T>>;
    q.items.push_back(std::move(e));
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
        if (callback) callback(std::move(obj));
      }
    }
    maps.clear();
  }

 private:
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
      if (hasCallback) {
        callback(std::move(e.obj));
      } else if (e.dispose) {
        e.dispose(e.typed);
      }
    }
  }
};
