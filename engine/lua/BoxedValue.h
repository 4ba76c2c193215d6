#pragma once
// Bound native objects boxed in std::any (notification bodies and other untyped values), so that
// whoever pushes the any into Lua gives the scripts the object's one userdata, and native code can
// take the object out again as any of its bound bases:
//
//   std::any body = lua::Box(params);              // shared_ptr<ModuleParams>, kept alive by the box
//   LuaFacade::SendNotification("X", body);        // the scripts get the ModuleParams userdata
//   ModuleParams* p = lua::Unbox<ModuleParams>(body);
//
// Unbox also reads plain T* and shared_ptr<T> values, and a LuaValue that holds a userdata of T
// (what a script passed as a body).
#include <any>
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/lua/AnyValue.h"
#include "engine/lua/LuaStack.h"

namespace engine::lua {

struct BoxedObject {
  void* ptr = nullptr;            // the object as `type`
  const TypeInfo* type = nullptr;  // its bound type (the most derived one known when boxed)
  const void* identity = nullptr;
  std::shared_ptr<engine::detail::Life> life;  // engine objects: dead once destroyed
  std::shared_ptr<void> keep;                 // shared ownership, when boxed from a shared_ptr
  std::function<void()> throwTyped;           // throws the object as its static type (base lookup)

  bool alive() const { return ptr && (!life || life->alive); }
};

namespace detail {
void EnsureBoxedPusher();

template <class T>
BoxedObject MakeBoxed(T* p, std::shared_ptr<void> keep) {
  BoxedObject b;
  if (!p) return b;
  using U = std::remove_cv_t<T>;
  b.type = &TypeOf<U>();
  b.ptr = const_cast<U*>(p);
  b.identity = b.ptr;
  if constexpr (std::is_polymorphic_v<U>) {
    b.identity = dynamic_cast<const void*>(p);
    auto& dyn = DynamicTypes();
    auto it = dyn.find(std::type_index(typeid(*p)));
    if (it != dyn.end() && it->second != b.type) {
      b.type = it->second;
      b.ptr = const_cast<void*>(b.identity);
    }
  }
  if constexpr (kIsEngineObject<U>) b.life = p->life();
  b.keep = std::move(keep);
  U* typed = const_cast<U*>(p);
  b.throwTyped = [typed] { throw typed; };
  return b;
}
}  // namespace detail

template <class T>
std::any Box(T* p) {
  detail::EnsureBoxedPusher();
  if (!p) return {};
  return detail::MakeBoxed(p, nullptr);
}
template <class T>
std::any Box(const std::shared_ptr<T>& p) {
  detail::EnsureBoxedPusher();
  if (!p) return {};
  return detail::MakeBoxed(p.get(), std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_cv_t<T>>(p)));
}
template <class T>
std::any Box(const engine::Ref<T>& r) {
  return Box(r.get());
}

// A Lua value as a box: nil -> empty, boolean -> bool, number -> double, string -> std::string,
// a bound object -> BoxedObject, anything else -> LuaValue.
std::any BoxFromLua(lua_State* L, int idx);

// The boxed object as T*; null when the value holds no object of T (or of a class derived from
// T), or the object was destroyed.
template <class T>
T* Unbox(const std::any& v) {
  if (!v.has_value()) return nullptr;
  if (auto* p = std::any_cast<T*>(&v)) return *p;
  if (auto* p = std::any_cast<std::shared_ptr<T>>(&v)) return p->get();
  if (auto* b = std::any_cast<BoxedObject>(&v)) {
    if (!b->alive()) return nullptr;
    if (void* c = CastTo(b->type, b->ptr, &TypeOf<T>())) return static_cast<T*>(c);
    if (b->throwTyped) {
      try {
        b->throwTyped();
      } catch (T* t) {
        return t;
      } catch (...) {
      }
    }
    return nullptr;
  }
  if (auto* lv = std::any_cast<LuaValue>(&v)) {
    lua_State* L = lv->L();
    if (!L) return nullptr;
    return detail::KeepTop(L, lua_gettop(L), [&]() -> T* {
      lv->Push(L);
      if (!IsObject(L, -1, &TypeOf<T>())) return nullptr;
      return static_cast<T*>(ToObject(L, -1, &TypeOf<T>(), false));
    });
  }
  return nullptr;
}

}  // namespace engine::lua
