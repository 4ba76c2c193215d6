/*
 * Makes the material at once and fills in its textures as the loader delivers them. Each request
 * carries its own url and property name, so the two may finish in either order.
 */
#include "effects/image/ImageEffect_WaveMask.h"

#include "assets/GameLoader.h"
#include "assets/UrlManager.h"
#include "core/base/GameVars.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"

void ImageEffect_WaveMask::Init() {
  if (_isInit) return;
  _isInit = true;
  LoadShader("ImageEffect/ImgEF_WaveMask", "ImgEF_WaveMask");
  material = CreateMaterial(shader);
  if (material) {
    material->SetFloat("_WaveSpeed", waveSpeed);
    material->SetFloat("_WaveForce", waveForce);
    material->SetColor("_Color", color);
  }
  LoadTexture("EF_WaveNoise", "_NoiseTex");
  LoadTexture("EF_WaveMask", "_MaskTex");
}

void ImageEffect_WaveMask::LoadTexture(const std::string& name, const std::string& property) {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  std::string url = UrlManager::GetImageEffectTexUrl(name);
  // The callback may run after this component is gone, so it holds a Ref and checks it, the
  // material and the loader again.
  engine::Ref<ImageEffect_WaveMask> self(this);
  loader->Load(url, [self, url, name, property] {
    if (!self || !self->material || !GameVars::loader) return;
    auto value = GameVars::loader->GetData_Obj(url);
    auto texture = std::dynamic_pointer_cast<engine::Texture2D>(value);
    // The loaded object is either the texture itself or a bundle holding one under the same name.
    if (auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(value); bundle && !texture)
      texture = bundle->LoadAsset<engine::Texture2D>(name);
    if (texture) self->material->SetTexture(property, texture);
  });
}
