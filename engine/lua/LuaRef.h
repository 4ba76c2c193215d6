#pragma once
// References from native code to Lua functions and tables held in the registry. A reference
// is "alive" while it is set and its state has not been disposed.
#include <memory>
#include <string>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace engine::lua {

class State;

namespace detail {
// Shared between a state and every reference into it; cleared when the state is disposed.
struct StateLife {
  lua_State* L = nullptr;
  State* state = nullptr;
  int tracebackRef = LUA_NOREF;  // the error handler used by protected calls
  std::string lastTraceback;
  bool alive() const { return L != nullptr; }
};

struct RefCore {
  std::shared_ptr<StateLife> life;
  int ref = LUA_NOREF;
  RefCore(std::shared_ptr<StateLife> l, int r) : life(std::move(l)), ref(r) {}
  ~RefCore();
  RefCore(const RefCore&) = delete;
  RefCore& operator=(const RefCore&) = delete;
};
}  // namespace detail

// Base of function and table references: shared ownership of one registry slot.
class LuaRef {
 public:
  LuaRef() = default;
  // Takes a reference to the value at idx of L (nil or none gives an empty reference).
  LuaRef(lua_State* L, int idx);

  bool IsAlive() const { return core_ && core_->life->alive(); }
  explicit operator bool() const { return IsAlive(); }
  // Drops this handle's share of the reference (the slot is freed with the last share).
  void Dispose() { core_.reset(); }
  // Pushes the referenced value, or nil when the reference is empty or dead.
  void Push(lua_State* L) const;
  // The state's main thread, or null when the reference is empty or dead.
  lua_State* L() const { return IsAlive() ? core_->life->L : nullptr; }
  State* state() const { return IsAlive() ? core_->life->state : nullptr; }
  int ref() const { return core_ ? core_->ref : LUA_NOREF; }
  // The type of the referenced value (LUA_TNIL when empty or dead).
  int Type() const;

  friend bool operator==(const LuaRef& a, const LuaRef& b);

 protected:
  std::shared_ptr<detail::RefCore> core_;
};

class LuaTable;

// A Lua function. Calls are protected: a script error is thrown as LuaException.
class LuaFunction : public LuaRef {
 public:
  using LuaRef::LuaRef;

  // Calls with the arguments converted by Stack<T>; results are dropped.
  template <class... A>
  void Call(const A&... args) const;
  // Calls and converts the first result.
  template <class R, class... A>
  R Invoke(const A&... args) const;
};

// A Lua table.
class LuaTable : public LuaRef {
 public:
  using LuaRef::LuaRef;

  template <class T>
  T Get(std::string_view key) const;
  template <class T>
  T Get(int index) const;  // t[index], index from 1
  template <class T>
  void Set(std::string_view key, const T& value) const;
  template <class T>
  void Set(int index, const T& value) const;
  // #t
  int Length() const;
  // The Lua type of t[key].
  int TypeOf(std::string_view key) const;
  // Calls fn(self, args...) where fn = self[name]; does nothing when self[name] is not a function.
  template <class... A>
  void CallMethod(std::string_view name, const A&... args) const;
};

}  // namespace engine::lua
