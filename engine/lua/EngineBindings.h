#pragma once
// Script bindings of the engine's scene classes: GameObject (name, active state, layer, tag,
// transform, components by name) and Transform (parent, children, local and world position,
// rotation and scale), plus the toolkit classes the scripts reach.
#include "engine/lua/LuaState.h"

namespace engine::lua {

void RegisterEngineBindings(State& state);

}  // namespace engine::lua
