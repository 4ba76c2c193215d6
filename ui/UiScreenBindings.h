#pragma once
// Script bindings and scene components of the screen fit, the safe area, the drag selectors, the
// draggable panel and the progressive cycle list.
namespace engine::lua {
class State;
}

void RegisterUiScreenBindings(engine::lua::State& state);
void RegisterUiScreenComponents();
