/*
 * Resolves script functions by name, either directly or through a cache tied to the life of one
 * main state.
 */
#include "core/base/LuaPort.h"

#include "core/base/LuaMainState.h"

engine::lua::LuaFunction LuaPort::GetLuaFun(std::string_view methodName) {
  LuaMainState* state = LuaMainState::instance();
  if (!state) return {};
  return state->GetFunction(methodName);
}

const engine::lua::LuaFunction& LuaPort::FindPoolLuaFun(std::string_view methodName) {
  static const engine::lua::LuaFunction none;
  LuaMainState* state = LuaMainState::instance();
  // Comes before the null return below, so functions of a closed state are released even when no
  // new state has taken its place.
  if (cacheLife_ && (!state || state->life() != cacheLife_)) DropCache();  // a closed or replaced state's
  if (!state || !state->life()) return none;
  cacheLife_ = state->life();
  auto it = luaFuncDic.find(methodName);
  if (it == luaFuncDic.end()) it = luaFuncDic.emplace(std::string(methodName), GetLuaFun(methodName)).first;
  lastName_.assign(methodName);
  // Rehashing an unordered_map leaves its elements where they are, so this pointer survives later
  // insertions.
  lastFun_ = &it->second;
  return it->second;
}
