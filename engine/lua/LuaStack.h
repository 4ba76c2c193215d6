#pragma once
// Conversions between native values and the Lua stack: Stack<T>::Push, Get (throws ScriptError
// on a mismatch) and Is (for overload resolution).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "engine/lua/LuaException.h"
#include "engine/lua/Lifetime.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ObjectTable.h"
#include "engine/scene/Object.h"

namespace engine::lua {

// Bytes that cross into Lua as a Lua string (and back).
struct ByteBuffer {
  std::string bytes;
  ByteBuffer() = default;
  explicit ByteBuffer(std::string b) : bytes(std::move(b)) {}
  ByteBuffer(const void* data, size_t n) : bytes(static_cast<const char*>(data), n) {}
};

// Any Lua value held by reference (boxed), with its type.
class LuaValue : public LuaRef {
 public:
  using LuaRef::LuaRef;
};

// "nil" for pushing.
struct Nil {};

namespace detail {
// Runs f, then sets the stack of L back to top: after f returns, and when f throws one of the
// program's exceptions (a script error from a protected call, a bad argument, an error Lua raised
// outside any protected call). Lua's own unwinding (an error raised under a protected call,
// not a std::exception) passes untouched: that protected call restores the stack itself and
// finds the error message on its top.
template <class F>
decltype(auto) KeepTop(lua_State* L, int top, F&& f) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      f();
      lua_settop(L, top);
    } else {
      auto r = f();
      lua_settop(L, top);
      return r;
    }
  } catch (const std::exception&) {
    lua_settop(L, top);
    throw;
  }
}
}  // namespace detail

std::string TypeNameAt(lua_State* L, int idx);
// A value at stack index `index` that does not convert: "bad argument #index (detail)". The class
// binder names the function and counts the argument as the script wrote it.
class ArgumentError : public ScriptError {
 public:
  ArgumentError(int index, std::string detail)
      : ScriptError("bad argument #" + std::to_string(index) + " (" + detail + ")"), index_(index), detail_(std::move(detail)) {}
  int index() const { return index_; }
  // "number expected, got string"
  const std::string& detail() const { return detail_; }

 private:
  int index_;
  std::string detail_;
};
[[noreturn]] void ArgError(lua_State* L, int idx, const char* expected);

// t[k] with metamethods, run protected, for native code reading script tables: t at idx, k on the
// top, replaced by the value. A script error (a raising __index) throws LuaException, with k
// popped, so that it reaches the caller as an error and never unwinds through native frames.
void GetTableProtected(lua_State* L, int idx);
// The same for t[key]: pushes the value.
void GetFieldProtected(lua_State* L, int idx, std::string_view key);

// Number conversions: truncation toward zero with a range check before every cast.
template <class I>
I NumberTo(lua_State* L, int idx, double d) {
  if constexpr (std::numeric_limits<I>::digits < std::numeric_limits<double>::digits) {
    // Exact bounds for narrow types: d in (min - 1, max + 1) truncates into range (NaN fails).
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min()) - 1.0;
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    if (d > lo && d < hi) return static_cast<I>(d);
  }
  if (!std::isfinite(d)) ArgError(L, idx, "finite number");
  double t = std::trunc(d);
  if constexpr (std::is_signed_v<I>) {
    if (t < static_cast<double>(std::numeric_limits<I>::min()) ||
        t >= -static_cast<double>(std::numeric_limits<I>::min()))
      ArgError(L, idx, "number in range");
    return static_cast<I>(t);
  } else {
    // A negative number is taken as its two's complement in I's width.
    if (t < 0) {
      if (t < -9223372036854775808.0) ArgError(L, idx, "number in range");
      return static_cast<I>(static_cast<int64_t>(t));
    }
    if (t >= 2.0 * (static_cast<double>(std::numeric_limits<I>::max() / 2 + 1))) ArgError(L, idx, "number in range");
    return static_cast<I>(t);
  }
}

template <class T, class Enable = void>
struct Stack {
  using Undefined = void;  // a bound class: converted through the object table
};

template <class T, class = void>
struct HasStack : std::true_type {};
template <class T>
struct HasStack<T, std::void_t<typename Stack<T>::Undefined>> : std::false_type {};

template <>
struct Stack<bool> {
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool Is(lua_State* L, int i) { return lua_isboolean(L, i); }
  static bool Get(lua_State* L, int i) {
    if (!lua_isboolean(L, i) && !lua_isnoneornil(L, i)) ArgError(L, i, "boolean");
    return lua_toboolean(L, i) != 0;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Get(lua_State* L, int i) {
    lua_Number d = lua_tonumber(L, i);
    if (d == 0 && !lua_isnumber(L, i)) ArgError(L, i, "number");
    return NumberTo<T>(L, i, d);
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Get(lua_State* L, int i) {
    lua_Number d = lua_tonumber(L, i);
    if (d == 0 && !lua_isnumber(L, i)) ArgError(L, i, "number");
    return static_cast<T>(d);
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Get(lua_State* L, int i) { return static_cast<T>(Stack<U>::Get(L, i)); }
};

template <>
struct Stack<std::string> {
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnil(L, i); }
  static std::string Get(lua_State* L, int i) {
    int t = lua_type(L, i);
    if (t == LUA_TNIL || t == LUA_TNONE) return {};
    if (t != LUA_TSTRING && t != LUA_TNUMBER) ArgError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
  }
};

template <>
struct Stack<std::string_view> {
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Stack<const char*> {
  static void Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
  }
};

template <size_t N>
struct Stack<char[N]> {
  static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct Stack<ByteBuffer> {
  static void Push(lua_State* L, const ByteBuffer& v) { lua_pushlstring(L, v.bytes.data(), v.bytes.size()); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnil(L, i); }
  static ByteBuffer Get(lua_State* L, int i) { return ByteBuffer(Stack<std::string>::Get(L, i)); }
};

template <>
struct Stack<Nil> {
  static void Push(lua_State* L, Nil) { lua_pushnil(L); }
};

template <>
struct Stack<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

template <class R>
struct RefStack {
  static void Push(lua_State* L, const R& r) { r.Push(L); }
};

template <>
struct Stack<LuaFunction> : RefStack<LuaFunction> {
  static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnil(L, i); }
  static LuaFunction Get(lua_State* L, int i) {
    if (!lua_isfunction(L, i) && !lua_isnoneornil(L, i)) ArgError(L, i, "function");
    return LuaFunction(L, i);
  }
};

template <>
struct Stack<LuaTable> : RefStack<LuaTable> {
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnil(L, i); }
  static LuaTable Get(lua_State* L, int i) {
    if (!lua_istable(L, i) && !lua_isnoneornil(L, i)) ArgError(L, i, "table");
    return LuaTable(L, i);
  }
};

template <>
struct Stack<LuaValue> : RefStack<LuaValue> {
  static bool Is(lua_State*, int) { return true; }
  static LuaValue Get(lua_State* L, int i) { return LuaValue(L, i); }
};

template <>
struct Stack<LuaRef> : RefStack<LuaRef> {
  static bool Is(lua_State*, int) { return true; }
  static LuaRef Get(lua_State* L, int i) { return LuaRef(L, i); }
};

// ---- native objects
//
// Every object handed to the scripts carries a lifetime, so that a value a script keeps is a
// script error once its object is gone, never freed memory: an engine object or a Lifetime its
// own; an object pushed with an ownership share (shared_ptr) that share; a member, or a pointer
// reached through an object, that object's (PushMember). Pushing a bare pointer to a class with
// none of these does not compile; a deliberate borrow is spelled out with Borrow().

template <class T>
constexpr bool kIsEngineObject = std::is_base_of_v<engine::Object, T>;

namespace detail {
// ownerIdx 0: a free-standing object; else the object is reached through the object userdata
// there and shares its lifetime.
// With ownerIdx 0, life (when given) is the lifetime of a class without its own: its container's.
template <class T>
void PushObjectIn(lua_State* L, T* p, std::shared_ptr<void> keep, int ownerIdx,
                  std::shared_ptr<engine::detail::Life> life = nullptr) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  using U = std::remove_cv_t<T>;
  const TypeInfo* type = &TypeOf<U>();
  void* ptr = const_cast<U*>(p);
  const void* identity = ptr;
  if constexpr (std::is_polymorphic_v<U>) {
    identity = dynamic_cast<const void*>(p);
    auto& dyn = DynamicTypes();
    auto it = dyn.find(std::type_index(typeid(*p)));
    if (it != dyn.end() && it->second != type) {
      type = it->second;
      ptr = const_cast<void*>(identity);
    }
  }
  if constexpr (kHasOwnLife<U>) life = p->life();
  if (ownerIdx != 0) ObjectTable::Of(L)->PushMember(L, ownerIdx, ptr, type, std::move(life));
  else ObjectTable::Of(L)->Push(L, ptr, type, identity, std::move(life), std::move(keep));
}
}  // namespace detail

// An object with a life of its own (engine object or Lifetime).
template <class T>
void PushObject(lua_State* L, T* p) {
  static_assert(kHasOwnLife<std::remove_cv_t<T>>,
                "this class has no lifetime of its own: push it through its shared_ptr, as a member of its "
                "owner (PushMember), give it a Lifetime, or spell out a borrow with Borrow()");
  detail::PushObjectIn(L, p, nullptr, 0);
}

// An owning push: the object table keeps the share while the scripts hold the object.
template <class T>
void PushObject(lua_State* L, T* p, std::shared_ptr<void> keep) {
  detail::PushObjectIn(L, p, std::move(keep), 0);
}

// An object reached through the object userdata at ownerIdx (a member, or a pointer a method of
// the owner gave): it shares the owner's ownership share and, unless it has a life of its own,
// the owner's lifetime, so it keeps the owner alive or turns invalid with it.
template <class T>
void PushMember(lua_State* L, int ownerIdx, T* p) {
  if (ownerIdx < 0 && ownerIdx > LUA_REGISTRYINDEX) ownerIdx = lua_gettop(L) + ownerIdx + 1;
  detail::PushObjectIn(L, p, nullptr, ownerIdx);
}

// A deliberate borrow: an object pushed without a lifetime. Whoever writes Borrow(p) vouches
// that the object outlives every script value of it (static storage, a process singleton that is
// never destroyed while scripts run).
template <class T>
struct Borrowed {
  T* ptr = nullptr;
};
template <class T>
Borrowed<T> Borrow(T* p) {
  return Borrowed<T>{p};
}

// The object at idx as T*: null for nil (and for a destroyed engine object unless self).
void* ToObject(lua_State* L, int idx, const TypeInfo* type, bool self);
bool IsObject(lua_State* L, int idx, const TypeInfo* type);

template <class T>
struct Stack<Borrowed<T>> {
  static void Push(lua_State* L, const Borrowed<T>& b) { detail::PushObjectIn(L, b.ptr, nullptr, 0); }
};

template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
  static void Push(lua_State* L, T* p) { PushObject(L, p); }
  static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || IsObject(L, i, &TypeOf<std::remove_cv_t<T>>()); }
  static T* Get(lua_State* L, int i) { return static_cast<T*>(ToObject(L, i, &TypeOf<std::remove_cv_t<T>>(), false)); }
};

template <class T>
struct Stack<engine::Ref<T>> {
  static void Push(lua_State* L, const engine::Ref<T>& r) { PushObject(L, r.get()); }
  static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
  static engine::Ref<T> Get(lua_State* L, int i) { return engine::Ref<T>(Stack<T*>::Get(L, i)); }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { PushObject(L, p.get(), std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_cv_t<T>>(p))); }
  static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
  static std::shared_ptr<T> Get(lua_State* L, int i);
};

// The ownership share kept by the object table for the object at idx (empty when none).
std::shared_ptr<void> KeptOwner(lua_State* L, int idx);

template <class T>
std::shared_ptr<T> Stack<std::shared_ptr<T>>::Get(lua_State* L, int i) {
  T* p = Stack<T*>::Get(L, i);
  if (!p) return nullptr;
  std::shared_ptr<void> owner = KeptOwner(L, i);
  if (owner) return std::shared_ptr<T>(owner, p);
  return std::shared_ptr<T>(std::shared_ptr<T>(), p);  // not owned by the table: a non-owning handle
}

// Class values by reference (self, const T& arguments).
template <class T>
T& ToRef(lua_State* L, int i) {
  // Fast path: a live entry of exactly this type.
  const TypeInfo* const type = &TypeOf<std::remove_cv_t<T>>();
  if (auto* ud = static_cast<ObjectUserdata*>(lua_touserdata(L, i))) {
    if (ObjectTable::Entry* e = ObjectTable::Of(L)->EntryOf(L, i, ud)) {
      if (e->type == type && (!e->life || e->life->alive)) return *static_cast<T*>(e->ptr);
    }
  }
  T* p = static_cast<T*>(ToObject(L, i, &TypeOf<std::remove_cv_t<T>>(), true));
  if (!p) ArgError(L, i, TypeOf<std::remove_cv_t<T>>().name.c_str());
  return *p;
}

// ---- optional, lists, maps

template <class T>
struct Stack<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) Stack<T>::Push(L, *v);
    else lua_pushnil(L);
  }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
  static std::optional<T> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return Stack<T>::Get(L, i);
  }
};

template <class T, class A>
struct Stack<std::vector<T, A>> {
  static void Push(lua_State* L, const std::vector<T, A>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (size_t k = 0; k < v.size(); ++k) {
      Stack<T>::Push(L, v[k]);
      lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnil(L, i); }
  static std::vector<T, A> Get(lua_State* L, int i) {
    std::vector<T, A> out;
    if (lua_isnoneornil(L, i)) return out;
    if (!lua_istable(L, i)) ArgError(L, i, "table");
    int n = static_cast<int>(lua_objlen(L, i));
    int abs = i > 0 ? i : lua_gettop(L) + i + 1;
    out.reserve(n);
    const int top = lua_gettop(L);
    for (int k = 1; k <= n; ++k) {
      lua_rawgeti(L, abs, k);
      try {
        out.push_back(Stack<T>::Get(L, -1));
      } catch (const std::exception&) {
        lua_settop(L, top);  // absolute: after an error Lua raised unprotected, the stack is reset
        throw;
      }
      lua_settop(L, top);
    }
    return out;
  }
};

template <class M>
struct MapStack {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static void Push(lua_State* L, const M& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      Stack<K>::Push(L, k);
      Stack<V>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnil(L, i); }
  static M Get(lua_State* L, int i) {
    M out;
    if (lua_isnoneornil(L, i)) return out;
    if (!lua_istable(L, i)) ArgError(L, i, "table");
    int abs = i > 0 ? i : lua_gettop(L) + i + 1;
    const int top = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, abs)) {
      if (Stack<K>::Is(L, -2) && Stack<V>::Is(L, -1)) {
        lua_pushvalue(L, -2);  // the key copy keeps lua_next's key a key of its own type
        try {
          out.emplace(Stack<K>::Get(L, -1), Stack<V>::Get(L, -2));
        } catch (const std::exception&) {
          lua_settop(L, top);
          throw;
        }
        lua_settop(L, top + 1);
        continue;
      }
      lua_pop(L, 1);
    }
    return out;
  }
};

template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> : MapStack<std::map<K, V, C, A>> {};

// ---- argument and result conversion for bound calls

template <class A>
decltype(auto) GetArg(lua_State* L, int i) {
  using D = std::decay_t<A>;
  if constexpr (HasStack<D>::value) return Stack<D>::Get(L, i);
  else return ToRef<D>(L, i);
}

template <class A>
bool IsArg(lua_State* L, int i) {
  using D = std::decay_t<A>;
  if constexpr (HasStack<D>::value) return Stack<D>::Is(L, i);
  else return IsObject(L, i, &TypeOf<D>());
}

template <class A>
constexpr bool kIsOptionalArg = false;
template <class T>
constexpr bool kIsOptionalArg<std::optional<T>> = true;

template <class R, class V>
void PushResult(lua_State* L, V&& v) {
  using D = std::decay_t<R>;
  if constexpr (std::is_array_v<std::remove_reference_t<R>>) Stack<const char*>::Push(L, v);
  else if constexpr (HasStack<D>::value) Stack<D>::Push(L, v);
  else if constexpr (std::is_lvalue_reference_v<R>) PushObject(L, &v);
  else {
    auto copy = std::make_shared<D>(std::forward<V>(v));
    PushObject(L, copy.get(), std::static_pointer_cast<void>(copy));
  }
}

// A result of a call on self, the object userdata at stack index 1: an object reached through
// self (a reference or a pointer to a class without a life of its own: a member, a member's
// member, a record self keeps) inherits self's lifetime and ownership share (PushMember).
template <class R, class T, class V>
void PushResultOf(lua_State* L, T& /*self*/, V&& v) {
  using D = std::decay_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<D> && !HasStack<D>::value) {
    if constexpr (kHasOwnLife<D>) PushObject(L, std::addressof(v));
    else PushMember(L, 1, std::addressof(v));
  } else if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
    if constexpr (kHasOwnLife<std::remove_cv_t<std::remove_pointer_t<D>>>) PushObject(L, v);
    else PushMember(L, 1, v);
  } else {
    PushResult<R>(L, std::forward<V>(v));
  }
}

// ---- callbacks: a Lua function becomes a std::function; a std::function becomes a C closure.

void PushNativeFunction(lua_State* L, std::function<int(lua_State*)> fn);

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  using F = std::function<R(A...)>;
  static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnil(L, i); }
  static F Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (!lua_isfunction(L, i)) ArgError(L, i, "function");
    LuaFunction fn(L, i);
    return [fn](A... args) -> R {
      if constexpr (std::is_void_v<R>) fn.Call(args...);
      else return fn.template Invoke<R>(args...);
    };
  }
  static void Push(lua_State* L, const F& f);
};

// ---- calls

namespace detail {
template <class T>
void PushValue(lua_State* L, const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_array_v<T> || std::is_same_v<D, const char*> || std::is_same_v<D, char*>) Stack<const char*>::Push(L, v);
  else {
    static_assert(HasStack<D>::value, "pass bound objects to Lua by pointer, Ref or shared_ptr");
    Stack<D>::Push(L, v);
  }
}

[[noreturn]] void ThrowDeadRef(const LuaRef& r);
inline lua_State* CheckedCallState(const LuaRef& r) {
  lua_State* L = r.L();
  if (!L) ThrowDeadRef(r);
  return L;
}
}  // namespace detail

template <class T>
void Push(lua_State* L, const T& v) {
  detail::PushValue(L, v);
}

template <class... A>
void LuaFunction::Call(const A&... args) const {
  // The reference's life read once: a dead or empty reference throws before the stack is touched.
  const detail::RefCore* core = core_.get();
  detail::StateLife* life = core ? core->life.get() : nullptr;
  lua_State* L = life ? life->L : nullptr;
  if (!L) detail::ThrowDeadRef(*this);
  const int top = lua_gettop(L);
  // The pushes may run a script finalizer, which may raise: see KeepTop.
  detail::KeepTop(L, top, [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, life->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->ref);
    (detail::PushValue(L, args), ...);
    int st = lua_pcall(L, static_cast<int>(sizeof...(A)), 0, top + 1);
    if (st != 0) throw life->state->TakeError(L, st);
  });
}

template <class R, class... A>
R LuaFunction::Invoke(const A&... args) const {
  const detail::RefCore* core = core_.get();
  detail::StateLife* life = core ? core->life.get() : nullptr;
  lua_State* L = life ? life->L : nullptr;
  if (!L) detail::ThrowDeadRef(*this);
  const int top = lua_gettop(L);
  return detail::KeepTop(L, top, [&]() -> R {
    lua_rawgeti(L, LUA_REGISTRYINDEX, life->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->ref);
    (detail::PushValue(L, args), ...);
    int st = lua_pcall(L, static_cast<int>(sizeof...(A)), 1, top + 1);
    if (st != 0) throw life->state->TakeError(L, st);
    return Stack<R>::Get(L, -1);
  });
}

template <class T>
T LuaTable::Get(std::string_view key) const {
  lua_State* L = detail::CheckedCallState(*this);
  return detail::KeepTop(L, lua_gettop(L), [&]() -> T {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    return Stack<T>::Get(L, -1);
  });
}

template <class T>
T LuaTable::Get(int index) const {
  lua_State* L = detail::CheckedCallState(*this);
  return detail::KeepTop(L, lua_gettop(L), [&]() -> T {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_rawgeti(L, -1, index);
    return Stack<T>::Get(L, -1);
  });
}

template <class T>
void LuaTable::Set(std::string_view key, const T& value) const {
  lua_State* L = detail::CheckedCallState(*this);
  detail::KeepTop(L, lua_gettop(L), [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    lua_pushlstring(L, key.data(), key.size());
    detail::PushValue(L, value);
    lua_rawset(L, -3);
  });
}

template <class T>
void LuaTable::Set(int index, const T& value) const {
  lua_State* L = detail::CheckedCallState(*this);
  detail::KeepTop(L, lua_gettop(L), [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    detail::PushValue(L, value);
    lua_rawseti(L, -2, index);
  });
}

template <class... A>
void LuaTable::CallMethod(std::string_view name, const A&... args) const {
  lua_State* L = detail::CheckedCallState(*this);
  LuaFunction fn = detail::KeepTop(L, lua_gettop(L), [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    GetFieldProtected(L, -1, name);
    return lua_isfunction(L, -1) ? LuaFunction(L, -1) : LuaFunction();
  });
  if (fn) fn.Call(*this, args...);
}

template <class F>
void LuaTable::ForEachPair(F&& fn) const {
  lua_State* L = detail::CheckedCallState(*this);
  detail::KeepTop(L, lua_gettop(L), [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    if (!lua_istable(L, -1)) return;
    int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t)) {
      int top = lua_gettop(L);
      if constexpr (std::is_same_v<std::invoke_result_t<F&, lua_State*, int, int>, bool>) {
        if (!fn(L, top - 1, top)) return;
      } else {
        fn(L, top - 1, top);
      }
      lua_settop(L, top - 1);
    }
  });
}

template <class R, class... A>
void Stack<std::function<R(A...)>>::Push(lua_State* L, const F& f) {
  if (!f) {
    lua_pushnil(L);
    return;
  }
  PushNativeFunction(L, [f](lua_State* L) -> int {
    int n = lua_gettop(L);
    if (n < static_cast<int>(sizeof...(A))) throw ScriptError("not enough arguments to callback");
    return [&]<size_t... I>(std::index_sequence<I...>) -> int {
      if constexpr (std::is_void_v<R>) {
        f(Stack<std::decay_t<A>>::Get(L, static_cast<int>(I + 1))...);
        return 0;
      } else {
        R r = f(Stack<std::decay_t<A>>::Get(L, static_cast<int>(I + 1))...);
        detail::PushValue(L, r);
        return 1;
      }
    }(std::index_sequence_for<A...>{});
  });
}

}  // namespace engine::lua
