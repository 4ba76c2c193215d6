#pragma once
// Every subsystem's script bindings, registered in one place: handed to the Lua host before its
// start.
namespace engine::lua {
class State;
}

void BindLMainApp(engine::lua::State& state);

class LuaBindings {
 public:
  static void Bind(engine::lua::State& state);
};
