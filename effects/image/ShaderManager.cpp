#include "effects/image/ShaderManager.h"

#include "assets/GameLoader.h"
#include "core/base/GameVars.h"

namespace {
std::unique_ptr<ShaderManager>& Instance() {
  static std::unique_ptr<ShaderManager> ins;
  return ins;
}
}  // namespace

ShaderManager* ShaderManager::instance() {
  auto& ins = Instance();
  if (!ins) ins = std::make_unique<ShaderManager>();
  return ins.get();
}

void ShaderManager::ReadyShaders() {
  if (shaderBundle) return;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  shaderBundle = loader->GetData_Obj<engine::AssetBundle>("Shader/S_Common.tavno3d");
}

void ShaderManager::ResetForTest() { Instance().reset(); }
