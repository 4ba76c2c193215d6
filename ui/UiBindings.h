#pragma once
// Script bindings and scene components of the interface subsystem.
namespace engine::lua {
class State;
}

void RegisterUiBindings(engine::lua::State& state);
// Registers the subsystem's components with the component registry (once is enough; again is harmless).
void RegisterUiComponents();
