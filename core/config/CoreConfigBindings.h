#pragma once
// Script bindings of the configuration classes.
namespace engine::lua {
class State;
}

void RegisterCoreConfigBindings(engine::lua::State& state);

void BindLocalGameConfig(engine::lua::State& state);
