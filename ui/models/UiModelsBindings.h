#pragma once
// The skeletal models in windows for the scripts and the templates.
#include "engine/lua/LuaState.h"

void RegisterUiModelsBindings(engine::lua::State& state);
void RegisterUiModelsComponents();
