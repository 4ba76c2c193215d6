#pragma once
// Script bindings of the network: the schema's messages, the connection and the message registry.
namespace engine::lua {
class State;
}

void RegisterNetBindings(engine::lua::State& state);
