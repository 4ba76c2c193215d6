#pragma once
// Script bindings of the platform subsystem.
namespace engine::lua {
class State;
}

void RegisterPlatformBindings(engine::lua::State& state);
