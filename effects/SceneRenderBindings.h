#pragma once
// Material levels of detail, scene lighting, camera layers, the radar chart, the water grid and
// the tilt parallax: their template components and their script surface.
#include "engine/lua/LuaState.h"

void RegisterSceneRenderComponents();
void RegisterSceneRenderBindings(engine::lua::State& state);
