#pragma once
// Script bindings and component registrations of the module framework.
namespace engine::lua {
class State;
}

// The classes the scripts reach: mediators and modules, the script module binding, the module
// manager, requests and their senders, the script-backed components, LuaTools' callbacks.
// Needs the engine's and the interface components' bindings (RegisterEngineBindings,
// RegisterUiBindings) first.
void RegisterCoreModuleBindings(engine::lua::State& state);
// The components scenes and templates create, and the native module class "Module".
void RegisterCoreModuleComponents();
