#pragma once
// The camera image effects: their template components and their script surface.
#include "engine/lua/LuaState.h"

void RegisterImageEffectComponents();
void RegisterImageEffectBindings(engine::lua::State& state);
