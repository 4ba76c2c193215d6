#pragma once
// The battle's script bindings and its components and window classes.
namespace engine::lua {
class State;
}

void RegisterBattleBindings(engine::lua::State& state);
// Components by type name, and the battle's native window classes under their module names.
void RegisterBattleComponents();
