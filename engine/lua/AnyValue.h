#pragma once
// Boxed native values (std::any) pushed into Lua: none, numbers, bool, text, references, lists
// of boxed values, and any type whose converter was registered (bound classes register theirs).
#include <any>
#include <functional>
#include <typeindex>

#include "engine/lua/LuaStack.h"

namespace engine::lua {

using AnyPusher = std::function<void(lua_State*, const std::any&)>;

void RegisterAnyPusher(std::type_index type, AnyPusher pusher);
// Pushes the value; an unknown type pushes nil.
void PushAny(lua_State* L, const std::any& value);

template <>
struct Stack<std::any> {
  static void Push(lua_State* L, const std::any& v) { PushAny(L, v); }
};

template <class T>
void RegisterAnyType() {
  RegisterAnyPusher(std::type_index(typeid(T)), [](lua_State* L, const std::any& v) {
    Push(L, std::any_cast<const T&>(v));
  });
}

}  // namespace engine::lua
