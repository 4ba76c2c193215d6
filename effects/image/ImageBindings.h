#pragma once
// The script bindings of the shader registry and its constant classes.
#include "engine/lua/LuaState.h"

void RegisterImageBindings(engine::lua::State& state);
