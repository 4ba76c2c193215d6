#include "core/module/CsInfoToLuaUtil.h"
#include "engine/lua/Lua.h"
#include "engine/scene/Transform.h"

namespace {

int PushThree(lua_State* L, engine::Vector3 v) {
  lua_pushnumber(L, v.x);
  lua_pushnumber(L, v.y);
  lua_pushnumber(L, v.z);
  return 3;
}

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
      .StaticMethod("ReadStringFromLocal", &U::ReadStringFromLocal)
      .StaticMethod("ClearStringFromLocal", &U::ClearStringFromLocal)
      .StaticMethod("ScreenPointToLocalPointInTransform", &U::ScreenPointToLocalPointInTransform)
      .StaticMethod("UintAandB", &U::UintAandB)
      .StaticMethod("UintAorB", &U::UintAorB)
      .StaticMethod("SetPosition", &U::SetPosition)
      .StaticMethod("SetLocalPosition", &U::SetLocalPosition)
      .StaticMethod("SetLocalScale", &U::SetLocalScale)
      .StaticMethod("GetUITouchScenePos", &U::GetUITouchScenePos)
      .StaticMethod("GetUITouchLocalPos", &U::GetUITouchLocalPos)
      .StaticMethod("GetUITouchWorldPos", &U::GetUITouchWorldPos)
      .StaticMethod("PrintRealTimeStart", &U::PrintRealTimeStart)
      .StaticMethod("PrintRealTimeOver", &U::PrintRealTimeOver)
      .StaticMethod("ChangeFilterLogType", &U::ChangeFilterLogType);
  lua_State* L = state.L();
  SetRaw(L, "GetPosition", &ReadTransform<&U::GetPosition>);
  SetRaw(L, "GetLocalPosition", &ReadTransform<&U::GetLocalPosition>);
  SetRaw(L, "GetLocalScale", &ReadTransform<&U::GetLocalScale>);
  SetRaw(L, "ChangeScenePosToUIPos", &ChangeScenePosToUIPos);
}
