#pragma once
// Every binding of the system's classes into the main Lua state, registered in one place.
namespace engine::lua {
class State;
}

class LuaBindings {
 public:
  static void Bind(engine::lua::State& state);
};

// One binder per class, beside its class (<Class>Lua.cpp).
void BindLuaFacade(engine::lua::State& state);
void BindLuaTools(engine::lua::State& state);
void BindGameVars(engine::lua::State& state);
void BindGameVersion(engine::lua::State& state);
void BindLogEnableVars(engine::lua::State& state);
void BindLocalGameConfig(engine::lua::State& state);
void BindNoticeConst(engine::lua::State& state);
void BindTavnoEditorDefine(engine::lua::State& state);
void BindLMainApp(engine::lua::State& state);
void BindAppFacade(engine::lua::State& state);
void BindTickUtils(engine::lua::State& state);
