#pragma once
// How the pools make a default item and dispose of one they drop. A pool holds handles: a
// std::unique_ptr or std::shared_ptr to a record, an engine::Ref to a component, or a plain value.
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/scene/GameObject.h"

namespace pool_detail {

template <class T>
struct Pointee {
  using type = void;
};
template <class U, class D>
struct Pointee<std::unique_ptr<U, D>> {
  using type = U;
};
template <class U>
struct Pointee<std::shared_ptr<U>> {
  using type = U;
};
template <class U>
struct Pointee<engine::Ref<U>> {
  using type = U;
};

template <class T>
concept HasDispose = requires(T& t) { t.Dispose(); };

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<engine::Ref<U>> : std::true_type {};

// A new item made by its default constructor; a class without one fails like a runtime would.
template <class T>
T MakeDefault() {
  using U = typename Pointee<T>::type;
  if constexpr (IsRef<T>::value) {
    throw std::runtime_error(std::string("cannot create pooled object of type ") + typeid(U).name() +
                             ": no factory");
  } else if constexpr (!std::is_void_v<U>) {
    if constexpr (std::is_default_constructible_v<U> && !std::is_abstract_v<U>) {
      if constexpr (std::is_same_v<T, std::shared_ptr<U>>) {
        return std::make_shared<U>();
      } else {
        return T(new U());
      }
    } else {
      throw std::runtime_error(std::string("cannot create pooled object of type ") + typeid(U).name() +
                               ": no default constructor");
    }
  } else if constexpr (std::is_default_constructible_v<T>) {
    return T{};
  } else {
    throw std::runtime_error(std::string("cannot create pooled object of type ") + typeid(T).name() +
                             ": no default constructor");
  }
}

// Disposes of an object a pool clears without a disposer: a disposable object is disposed, an
// engine component has its scene object destroyed, another engine object is destroyed, anything
// else is left to its handle.
template <class U>
void DisposeObject(U& obj) {
  if constexpr (HasDispose<U>) {
    obj.Dispose();
  } else if constexpr (std::is_base_of_v<engine::Component, U>) {
    if (obj.gameObject()) engine::Destroy(obj.gameObject());
  } else if constexpr (std::is_base_of_v<engine::Object, U>) {
    engine::Destroy(&obj);
  }
}

template <class T>
void DisposeDefault(T& item) {
  using U = typename Pointee<T>::type;
  if constexpr (IsRef<T>::value) {
    if (U* p = item.get()) DisposeObject(*p);
  } else if constexpr (!std::is_void_v<U>) {
    if (item) DisposeObject(*item);
  } else {
    DisposeObject(item);
  }
}

}  // namespace pool_detail
