/*
 * Registers the script binding of LocalGameConfig with the given state.
 */
#include "core/config/CoreConfigBindings.h"

void RegisterCoreConfigBindings(engine::lua::State& state) { BindLocalGameConfig(state); }
