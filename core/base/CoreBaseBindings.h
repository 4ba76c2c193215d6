#pragma once
// Script bindings of the core's base classes, one binder per class beside it (<Class>Lua.cpp).
namespace engine::lua {
class State;
}

void RegisterCoreBaseBindings(engine::lua::State& state);

void BindLuaFacade(engine::lua::State& state);
void BindGameVars(engine::lua::State& state);
void BindGameVersion(engine::lua::State& state);
void BindLogEnableVars(engine::lua::State& state);
void BindNoticeConst(engine::lua::State& state);
void BindTavnoEditorDefine(engine::lua::State& state);
void BindAppFacade(engine::lua::State& state);
void BindTickUtils(engine::lua::State& state);
void BindGameDataManager(engine::lua::State& state);
void BindPlayerPrefs(engine::lua::State& state);
