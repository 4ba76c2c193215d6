#include "assets/UpdateAssetHelp.h"

#include "core/base/GameVars.h"
#include "engine/runtime/Application.h"

void UpdateAssetHelp::Init() {
  desFileDir = GameVars::localCacheAssetPath;
  cacheRoot = engine::Application::streamingAssetsPath();
}

engine::Task UpdateAssetHelp::InitLocalVersionData() { co_return; }
