/*
 * Finds shaders through a single instance made on demand. LoadShader uses the bundle only after
 * ReadyShaders has found it; before that, and again after Clear, lookups go straight to the engine
 * by shader name. The constructor resolves the property ids once, so callers can set properties by
 * id.
 */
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

ShaderManager::ShaderManager()
    : property_Color(engine::Shader::PropertyToID("_Color")),
      property_OutlineColor(engine::Shader::PropertyToID("_OutlineColor")),
      property_TintColor(engine::Shader::PropertyToID("_TintColor")),
      property_Speed(engine::Shader::PropertyToID("_Speed")),
      property_UseMip(engine::Shader::PropertyToID("_N_USE_MIP")),
      property_UseCutY(engine::Shader::PropertyToID("_N_USE_CUT_Y")),
      property_CutYStart(engine::Shader::PropertyToID("_CutYStart")),
      property_CutYEnd(engine::Shader::PropertyToID("_CutYEnd")),
      property_ModelYOff(engine::Shader::PropertyToID("_ModelYOff")),
      property_PanelH(engine::Shader::PropertyToID("_PanelH")),
      property_GlossPower(engine::Shader::PropertyToID("_GlossPower")),
      property_UIWorldtoUIRoot(engine::Shader::PropertyToID("_UIWorldtoUIRoot")) {}

void ShaderManager::ReadyShaders() {
  // With no loader yet, or no such bundle in it, the member stays empty and a later call tries
  // again.
  if (bundle) return;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  bundle = loader->GetData_Obj<engine::AssetBundle>(kBundleUrl);
}

engine::ShaderPtr ShaderManager::LoadShader(const std::string& name, const std::string& filename) {
  // A kept bundle can have been unloaded meanwhile, so its state is checked on each call. An asset
  // that is missing or of another type also falls through to the engine.
  if (bundle && !bundle->isUnloaded())
    if (auto s = bundle->LoadAsset<engine::Shader>(filename)) return s;
  return engine::Shader::Find(name);
}

void ShaderManager::Clear() {
  dicCache.clear();
  bundle.reset();
}

// Pointers got from instance() earlier are invalid after this; the next instance() call builds a
// new object.
void ShaderManager::ResetForTest() { Instance().reset(); }
