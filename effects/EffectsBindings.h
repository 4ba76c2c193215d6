#pragma once
// The script bindings of the effects subsystem: effect objects and their pool, the effect player,
// the effect widgets and the timing components.
#include "engine/lua/LuaState.h"

void RegisterEffectsBindings(engine::lua::State& state);
