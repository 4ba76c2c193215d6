#pragma once
// The interface effect utilities for the scripts and the templates.
#include "engine/lua/LuaState.h"

void RegisterEffectUtilBindings(engine::lua::State& state);
void RegisterEffectUtilComponents();
