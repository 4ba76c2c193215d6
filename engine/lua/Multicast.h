#pragma once
// Multicast callbacks (engine/runtime/Multicast.h) as the scripts see them: reading gives nil when
// empty, else a function that calls every callback of the list as it was when read; writing a
// function replaces the list by that one function (so a script can keep the old value, wrap it and
// write the wrapper back); writing nil clears it. Bound fields and properties of a Multicast type
// get this behaviour through Stack.
#include <memory>
#include <utility>

#include "engine/lua/LuaStack.h"
#include "engine/runtime/Multicast.h"

namespace engine::lua {

// A value as Lua can take it: values of bound classes (vectors and the like) as owned copies.
template <class T>
decltype(auto) Pushable(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (HasStack<D>::value || std::is_array_v<T>) return (v);
  else return std::make_shared<D>(v);
}

template <class... A>
struct Stack<engine::Multicast<A...>> {
  using M = engine::Multicast<A...>;
  static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
  static M Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (!lua_isfunction(L, i)) ArgError(L, i, "function");
    LuaFunction fn(L, i);
    return M([fn](A... args) { fn.Call(Pushable(args)...); });
  }
  // The list as it is now, without the entries whose owner is gone; each entry's owner is asked
  // again at every call.
  static void Push(lua_State* L, const M& m) {
    m.Prune();
    if (m.empty()) {
      lua_pushnil(L);
      return;
    }
    auto copy = std::make_shared<M>(m);
    PushNativeFunction(L, [copy](lua_State* L) -> int {
      if (lua_gettop(L) < static_cast<int>(sizeof...(A))) throw ScriptError("not enough arguments to callback");
      [&]<size_t... I>(std::index_sequence<I...>) {
        (*copy)(GetArg<A>(L, static_cast<int>(I + 1))...);
      }(std::index_sequence_for<A...>{});
      return 0;
    });
  }
};

}  // namespace engine::lua
