#pragma once
// Script bindings and registered components of the small interface behaviours and components.
namespace engine::lua {
class State;
}

void RegisterComponentBindings(engine::lua::State& state);
void RegisterSmallComponents();
