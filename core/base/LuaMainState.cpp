/*
 * Asks the binding layer on each call and keeps no pointer, so a replaced main state is seen at
 * once.
 */
#include "core/base/LuaMainState.h"

LuaMainState* LuaMainState::instance() { return dynamic_cast<LuaMainState*>(engine::lua::State::main()); }
