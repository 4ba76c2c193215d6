#pragma once
// Script bindings of the battle's area manager (the service `aoeManager` of the battle field).
namespace engine::lua {
class State;
}

void BindAoeManager(engine::lua::State& state);
