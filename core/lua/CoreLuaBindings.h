#pragma once
// Script bindings of the Lua host's own classes.
namespace engine::lua {
class State;
}

void RegisterCoreLuaBindings(engine::lua::State& state);

void BindLuaTools(engine::lua::State& state);
void BindPrefabPoolUtil(engine::lua::State& state);
