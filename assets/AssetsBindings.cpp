/*
 * Runs the five asset binders in turn on one script state.
 */
#include "assets/AssetsBindings.h"

void RegisterAssetsBindings(engine::lua::State& state) {
  BindUpdateAssetHelp(state);
  BindGameLoader(state);
  BindAssetsManager(state);
  BindUrlManager(state);
  BindHelps(state);
}
