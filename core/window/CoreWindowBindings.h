#pragma once
// Script bindings and component registrations of the windows, the stacks, the main view and the
// tips.
namespace engine::lua {
class State;
}

// Needs the module framework's bindings (RegisterCoreModuleBindings) first.
void RegisterCoreWindowBindings(engine::lua::State& state);
// The components scenes and templates create, and the native module classes "UIWindow",
// "UITopWindow", "SystemTip", "SystemPopTip" and "SystemGotTip".
void RegisterCoreWindowComponents();
