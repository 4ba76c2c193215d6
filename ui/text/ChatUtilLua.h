#pragma once
// The face pool as the scripts reach it: the value GetFaceFormPool gives lives for one hand-out.
// When the face goes back (RecoverFace) the scripts' values of it turn dead, and a pooled face
// handed out again gets a new value, so a script that kept one past its hand-out holds a dead
// value (a script error on use, ignored with a warning when returned), never another's face.
#include <string>

#include "engine/lua/BindingTypes.h"
#include "engine/lua/LuaStack.h"
#include "engine/scene/Transform.h"

struct ScriptFace {
  engine::Transform* face = nullptr;
  bool fromPool = false;
};
struct ScriptFaceReturn {
  engine::Transform* face = nullptr;
  bool dead = false;  // a value of an ended hand-out
  lua_State* L = nullptr;
};

// Ends the scripts' value of the face (the next push makes a new one).
void EndScriptFaceValues(lua_State* L, engine::Transform* face);
// ChatUtil.GetFaceFormPool and ChatUtil.RecoverFace for the scripts.
ScriptFace ScriptTakeFace();
void ScriptRecoverFace(ScriptFaceReturn face);

namespace engine::lua {
template <>
struct Stack<ScriptFace> {
  static void Push(lua_State* L, const ScriptFace& f) {
    // Values made while it was pooled are not this hand-out's.
    if (f.face && f.fromPool) EndScriptFaceValues(L, f.face);
    Stack<Transform*>::Push(L, f.face);
  }
};
template <>
struct Stack<ScriptFaceReturn> {
  static bool Is(lua_State* L, int i) { return Stack<Transform*>::Is(L, i); }
  static ScriptFaceReturn Get(lua_State* L, int i) {
    ScriptFaceReturn r;
    r.face = Stack<Transform*>::Get(L, i);
    r.dead = !r.face && lua_type(L, i) == LUA_TUSERDATA;
    r.L = L;
    return r;
  }
};
namespace detail {
template <>
struct TypeWord<ScriptFace> {
  static std::string Get() { return TypeWord<Transform*>::Get(); }
};
template <>
struct TypeWord<ScriptFaceReturn> {
  static std::string Get() { return TypeWord<Transform*>::Get(); }
};
}  // namespace detail
}  // namespace engine::lua
