#pragma once
// Script functions as native callbacks: a Lua function (with an optional self table) becomes a
// std::function of a given signature.
#include <functional>

#include "engine/lua/LuaStack.h"

namespace engine::lua {

class DelegateFactory {
 public:
  // Installs DelegateFactory.CreateDelegate(fn, self) for the scripts: a function that calls
  // fn(self, ...), accepted wherever a callback is expected.
  static void Init(State& s);

  template <class Sig>
  static std::function<Sig> Create(const LuaFunction& fn, const LuaTable& self = {});
};

template <class Sig>
struct DelegateMaker;
template <class R, class... A>
struct DelegateMaker<R(A...)> {
  static std::function<R(A...)> Make(const LuaFunction& fn, const LuaTable& self) {
    if (!fn.IsAlive()) return {};
    if (self.IsAlive()) {
      return [fn, self](A... args) -> R {
        if constexpr (std::is_void_v<R>) fn.Call(self, args...);
        else return fn.template Invoke<R>(self, args...);
      };
    }
    return [fn](A... args) -> R {
      if constexpr (std::is_void_v<R>) fn.Call(args...);
      else return fn.template Invoke<R>(args...);
    };
  }
};

template <class Sig>
std::function<Sig> DelegateFactory::Create(const LuaFunction& fn, const LuaTable& self) {
  return DelegateMaker<Sig>::Make(fn, self);
}

}  // namespace engine::lua
