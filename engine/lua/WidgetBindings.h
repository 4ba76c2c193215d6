#pragma once
// Script bindings of the toolkit's atlases, sprites, texture widgets, sprite animations, toggles,
// button colours and grids.
#include "engine/lua/LuaState.h"

namespace engine::lua {

void BindWidgets(State& state);

}  // namespace engine::lua
