#pragma once
// The battle's banner windows, boss card, cool-down gauge, animation helper and stick for the
// scripts and the templates.
#include "engine/lua/LuaState.h"

void RegisterBattleWidgetsBindings(engine::lua::State& state);
void RegisterBattleWidgetsComponents();
