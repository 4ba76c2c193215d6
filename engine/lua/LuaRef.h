#pragma once
// References from native code to Lua functions and tables held in the registry. A reference
// is "alive" while it is set and its state has not been disposed.
//
// Threads: a reference is used on its state's main thread only, except that its last share may
// be dropped on any thread (a finished transfer's callback, say): off the main thread the slot is
// queued and freed on the main thread by the state's next Collect().
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <lua.hpp>

namespace engine::lua {

class State;

namespace detail {
// Shared between a state and every reference into it; cleared when the state is disposed.
struct StateLife {
  lua_State* L = nullptr;  // written on the main thread only, under releaseMutex
  State* state = nullptr;
  int tracebackRef = LUA_NOREF;  // the error handler used by protected calls
  std::string lastTraceback;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::mutex releaseMutex;
  std::vector<int> releases;  // slots dropped off the main thread
  bool alive() const { return L != nullptr; }
  // Frees the slots dropped off the main thread (main thread only).
  void DrainReleases();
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
  // Walks every pair with the raw next, in the interpreter's order: fn(L, keyIndex, valueIndex)
  // with absolute stack indices. fn must leave those slots as they are (ToText of LuaConvert.h
  // copies before converting). A fn returning bool ends the walk by returning false.
  template <class F>
  void ForEachPair(F&& fn) const;
  // The text form of t[key] or t[index] (ToText of LuaConvert.h); none for nil.
  std::optional<std::string> GetText(std::string_view key) const;
  std::optional<std::string> GetText(int index) const;
};

}  // namespace engine::lua
