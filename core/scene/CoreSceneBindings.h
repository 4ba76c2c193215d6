#pragma once
// Script bindings of scene switching.
namespace engine::lua {
class State;
}

void RegisterCoreSceneBindings(engine::lua::State& state);
