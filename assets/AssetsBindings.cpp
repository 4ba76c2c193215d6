#include "assets/AssetsBindings.h"

void RegisterAssetsBindings(engine::lua::State& state) {
  BindGameLoader(state);
  BindAssetsManager(state);
  BindUrlManager(state);
  BindHelps(state);
}
