#pragma once
// Script bindings of the battle actors and the hero input record.
namespace engine::lua {
class State;
}

void RegisterActorBindings(engine::lua::State& state);
