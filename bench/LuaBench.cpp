// The script boundary: a native call into a pooled global Lua function through LuaPort, and a
// Lua call of a bound native method, each beside the bare Lua C API doing the same work.
#include <benchmark/benchmark.h>

#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "engine/lua/Lua.h"

namespace {

const char* kPortScript = "function LuaPort_GetCoinCount(a) return a + 1 end";

void BM_LuaPortCall(benchmark::State& st) {
  LuaPort::ResetForTest();
  LuaMainState lua;
  lua.DoString(kPortScript);
  int n = 0;
  for (auto _ : st) {
    n = LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount).Invoke<int>(n);
  }
  benchmark::DoNotOptimize(n);
  LuaPort::ResetForTest();
}
BENCHMARK(BM_LuaPortCall);


void BM_LuaPortCall_Baseline(benchmark::State& st) {
  engine::lua::State lua;
  lua.DoString(kPortScript);
  lua_State* L = lua.L();
  lua_getglobal(L, "LuaPort_GetCoinCount");
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  int n = 0;
  for (auto _ : st) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnumber(L, n);
    if (lua_pcall(L, 1, 1, 0) != 0) st.SkipWithError(lua_tostring(L, -1));
    n = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_LuaPortCall_Baseline);

struct Counter {
  double total = 0;
  double Add(double v) { return total += v; }
};

constexpr int kCallsPerRun = 1000;
const char* kLoop = "local obj = ... for i = 1, 1000 do obj:Add(1) end";
const char* kLoopBaseline = "local obj = ... for i = 1, 1000 do bare.add(obj, 1) end";

void BM_LuaBoundMethod(benchmark::State& st) {
  engine::lua::State lua;
  engine::lua::Class<Counter>(lua, "Counter").Method("Add", &Counter::Add);
  Counter counter;
  lua_State* L = lua.L();
  luaL_loadstring(L, kLoop);
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : st) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    engine::lua::Push(L, engine::lua::Borrow(&counter));
    if (lua_pcall(L, 1, 0, 0) != 0) st.SkipWithError(lua_tostring(L, -1));
  }
  st.SetItemsProcessed(st.iterations() * kCallsPerRun);
  benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_LuaBoundMethod);

// The same work as a bare C function: the object from its userdata, the argument, the call.
int BareAdd(lua_State* L) {
  auto* c = *static_cast<Counter**>(lua_touserdata(L, 1));
  lua_pushnumber(L, c->Add(lua_tonumber(L, 2)));
  return 1;
}

void BM_LuaBoundMethod_Baseline(benchmark::State& st) {
  engine::lua::State lua;
  Counter counter;
  lua_State* L = lua.L();
  luaL_loadstring(L, kLoopBaseline);
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = &counter;
  int ud = luaL_ref(L, LUA_REGISTRYINDEX);
  // A function of a C module, as scripts reach bare C functions ("bits.hasbit").
  static const luaL_Reg fns[] = {{"add", BareAdd}, {nullptr, nullptr}};
  luaL_register(L, "bare", fns);
  lua_pop(L, 1);
  for (auto _ : st) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ud);
    if (lua_pcall(L, 1, 0, 0) != 0) st.SkipWithError(lua_tostring(L, -1));
  }
  st.SetItemsProcessed(st.iterations() * kCallsPerRun);
  benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_LuaBoundMethod_Baseline);

}  // namespace
