/*
 * Makes the static functions of CsInfoToLuaUtil callable from Lua under a global of the same name.
 * Most of them go through the class binder. The four that hand back x, y and z as three separate
 * numbers are raw Lua C functions instead, which read their arguments from the stack inside
 * Protect and are put into the class table by SetRaw.
 */
#include "core/module/CsInfoToLuaUtil.h"
#include "engine/lua/Lua.h"
#include "engine/scene/Transform.h"

namespace {

// The return value is the count of Lua results, so a vector (1, 2, 3) reaches the script as three
// numbers in that order, with no table around them.
int PushThree(lua_State* L, engine::Vector3 v) {
  lua_pushnumber(L, v.x);
  lua_pushnumber(L, v.y);
  lua_pushnumber(L, v.z);
  return 3;
}

// The reader is a template argument rather than a captured value, so each instantiation is a plain
// function that fits lua_CFunction.
template <engine::Vector3 (*Read)(engine::Transform*)>
int ReadTransform(lua_State* L) {
  return engine::lua::Protect(L, [L] { return PushThree(L, Read(engine::lua::Stack<engine::Transform*>::Get(L, 1))); });
}

int ChangeScenePosToUIPos(lua_State* L) {
  return engine::lua::Protect(L, [L] {
    float x = engine::lua::Stack<float>::Get(L, 1);
    float y = engine::lua::Stack<float>::Get(L, 2);
    float z = engine::lua::Stack<float>::Get(L, 3);
    engine::Vector3 out;
    CsInfoToLuaUtil::ChangeScenePosToUIPos(x, y, z, out.x, out.y, out.z);
    return PushThree(L, out);
  });
}

// A C function stored straight in the class table.
void SetRaw(lua_State* L, const char* name, lua_CFunction fn) {
  lua_getglobal(L, "CsInfoToLuaUtil");
  lua_pushstring(L, name);
  lua_pushcfunction(L, fn);
  // The stack now holds table, name and function, which puts the table at -3. lua_rawset pops the
  // name and the function and bypasses any __newindex metamethod; the pop after it removes the
  // table, so the stack ends as it began.
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace

void RegisterCsInfoToLuaUtilBindings(engine::lua::State& state) {
  using U = CsInfoToLuaUtil;
  engine::lua::Class<U>(state, "CsInfoToLuaUtil")
      .StaticProperty("OldResourcePercent", [] { return U::OldResourcePercent(); })
      .StaticProperty("DownloadResSize", [] { return U::DownloadResSize(); })
      .StaticProperty("UICameraTouchPos", [] { return U::UICameraTouchPos(); })
      .StaticProperty("realtimeSinceStartup", [] { return U::realtimeSinceStartup(); })
      .StaticMethod("SaveStringToLocal", &U::SaveStringToLocal)
      .Params("info", "fileName")
      .StaticMethod("ReadStringFromLocal", &U::ReadStringFromLocal)
      .Params("fileName")
      .StaticMethod("ClearStringFromLocal", &U::ClearStringFromLocal)
      .Params("fileName")
      .StaticMethod("ScreenPointToLocalPointInTransform", &U::ScreenPointToLocalPointInTransform)
      .Params("transform")
      .StaticMethod("UintAandB", &U::UintAandB)
      .Params("a", "b")
      .StaticMethod("UintAorB", &U::UintAorB)
      .Params("a", "b")
      .StaticMethod("SetPosition", &U::SetPosition)
      .Params("t", "x", "y", "z")
      .StaticMethod("SetLocalPosition", &U::SetLocalPosition)
      .Params("t", "x", "y", "z")
      .StaticMethod("SetLocalScale", &U::SetLocalScale)
      .Params("t", "x", "y", "z")
      .StaticMethod("GetUITouchScenePos", &U::GetUITouchScenePos)
      .Params("obj")
      .StaticMethod("GetUITouchLocalPos", &U::GetUITouchLocalPos)
      .Params("obj")
      .StaticMethod("GetUITouchWorldPos", &U::GetUITouchWorldPos)
      .StaticMethod("PrintRealTimeStart", &U::PrintRealTimeStart)
      .StaticMethod("PrintRealTimeOver", &U::PrintRealTimeOver)
      .StaticMethod("ChangeFilterLogType", &U::ChangeFilterLogType)
      .Params("logType");
  lua_State* L = state.L();
  // SetRaw needs the global to be a table already, so these calls must follow the class
  // registration above.
  SetRaw(L, "GetPosition", &ReadTransform<&U::GetPosition>);
  SetRaw(L, "GetLocalPosition", &ReadTransform<&U::GetLocalPosition>);
  SetRaw(L, "GetLocalScale", &ReadTransform<&U::GetLocalScale>);
  SetRaw(L, "ChangeScenePosToUIPos", &ChangeScenePosToUIPos);
}
