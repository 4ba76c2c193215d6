#pragma once
// Script bindings of the ciphers and of the byte stream they work on.
namespace engine::lua {
class State;
}

void RegisterPlatformCipherBindings(engine::lua::State& state);
