#pragma once
// Native callbacks made from script functions, for the signatures the system's classes take:
// Action<A...> returns nothing, Func<R, A...> returns a value. A Lua function converts to either
// wherever a bound method takes one (Stack<std::function>); MakeDelegate binds a self table too,
// so the function is called as a method: fn(self, args...). A callback whose state was disposed
// does nothing (Action) or returns R{} (Func) instead of raising.
#include <functional>
#include <type_traits>

#include "engine/lua/LuaStack.h"
#include "engine/lua/Multicast.h"

namespace engine::lua {

template <class... A>
using Action = std::function<void(A...)>;
template <class R, class... A>
using Func = std::function<R(A...)>;

template <class Sig>
struct DelegateBuilder;
template <class R, class... A>
struct DelegateBuilder<R(A...)> {
  static std::function<R(A...)> Make(LuaFunction fn, LuaTable self) {
    if (!fn.IsAlive()) return {};
    return [fn = std::move(fn), self = std::move(self)](A... args) -> R {
      if (!fn.IsAlive()) {
        if constexpr (std::is_void_v<R>) return;
        else return R{};
      }
      if constexpr (std::is_void_v<R>) {
        if (self.IsAlive()) fn.Call(self, Pushable(args)...);
        else fn.Call(Pushable(args)...);
      } else {
        if (self.IsAlive()) return fn.template Invoke<R>(self, Pushable(args)...);
        return fn.template Invoke<R>(Pushable(args)...);
      }
    };
  }
};

// fn(args...) or, with a live self, fn(self, args...); empty when fn is not alive.
template <class Sig>
std::function<Sig> MakeDelegate(LuaFunction fn, LuaTable self = {}) {
  return DelegateBuilder<Sig>::Make(std::move(fn), std::move(self));
}

}  // namespace engine::lua
