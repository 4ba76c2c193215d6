#pragma once
// A pooled object as the scripts hold it: their values of it live for one hand-out. When it goes
// back to its pool they turn dead (EndScriptValues), and an object handed out again from the pool
// gets a new value, so a script that kept one past its hand-out holds a dead value (a script error
// on use, seen as dead when returned), never the object of its next holder.
#include <string>

#include "engine/lua/BindingTypes.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/ObjectTable.h"

namespace engine::lua {

// Ends the scripts' value of obj (the next push makes a new one).
template <class T>
void EndScriptValues(lua_State* L, T* obj) {
  ObjectTable* table = ObjectTable::Of(L);
  Stack<T*>::Push(L, obj);
  const int index = table->IndexAt(L, -1);
  lua_pop(L, 1);
  if (index >= 0) table->RemoveAt(index);
}

// HandOut and HandBack are the values of one binding call (a result pushed at once, an argument
// used within the call, no script running between): never kept, so their plain pointers cannot
// outlive what they point at.

// An object handed to the scripts; fromPool: it was parked, so the values made before are not
// this hand-out's.
template <class T>
struct HandOut {
  T* obj = nullptr;
  bool fromPool = false;
};
// An object a script hands back: a dead value reads as no object, with dead set.
template <class T>
struct HandBack {
  T* obj = nullptr;
  bool dead = false;
  lua_State* L = nullptr;
};

template <class T>
struct Stack<HandOut<T>> {
  static void Push(lua_State* L, const HandOut<T>& h) {
    if (h.obj && h.fromPool) EndScriptValues(L, h.obj);
    Stack<T*>::Push(L, h.obj);
  }
};
template <class T>
struct Stack<HandBack<T>> {
  static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
  static HandBack<T> Get(lua_State* L, int i) {
    HandBack<T> r;
    r.obj = Stack<T*>::Get(L, i);
    r.dead = !r.obj && lua_type(L, i) == LUA_TUSERDATA;
    r.L = L;
    return r;
  }
};
namespace detail {
template <class T>
struct TypeWord<HandOut<T>> {
  static std::string Get() { return TypeWord<T*>::Get(); }
};
template <class T>
struct TypeWord<HandBack<T>> {
  static std::string Get() { return TypeWord<T*>::Get(); }
};
}  // namespace detail

}  // namespace engine::lua
