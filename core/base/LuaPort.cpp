#include "core/base/LuaPort.h"

#include "core/base/LuaMainState.h"

engine::lua::LuaFunction LuaPort::GetLuaFun(std::string_view methodName) {
  LuaMainState* state = LuaMainState::instance();
  if (!state) return {};
  return state->GetFunction(methodName);
}

const engine::lua::LuaFunction& LuaPort::FindPoolLuaFun(std::string_view methodName) {
  static const engine::lua::LuaFunction none;
  auto it = luaFuncDic.find(methodName);
  if (it != luaFuncDic.end()) {
    lastName_.assign(methodName);
    lastFun_ = &it->second;
    return it->second;
  }
  if (!LuaMainState::instance()) return none;
  return luaFuncDic.emplace(std::string(methodName), GetLuaFun(methodName)).first->second;
}
