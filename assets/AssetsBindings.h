#pragma once
// Script bindings of the asset classes.
namespace engine::lua {
class State;
}

void RegisterAssetsBindings(engine::lua::State& state);

// The shared loader (LoadUtil.LoaderTools, LoadUtil.GameLoader, LoadUtil.LoadDataItem) and the
// GameVars fields of the asset side (loader, updateAssetHelp).
void BindGameLoader(engine::lua::State& state);
void BindAssetsManager(engine::lua::State& state);
void BindUrlManager(engine::lua::State& state);
void BindHelps(engine::lua::State& state);
// UpdateAssetHelp (fields, records and operations the scripts reach).
void BindUpdateAssetHelp(engine::lua::State& state);
