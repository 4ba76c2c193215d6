/*
 * Shared life cycle of the image effects: the shader comes from the registry, the material is made
 * from it, and both are dropped on destruction. A missing shader yields a null material, so
 * derived effects must allow for one.
 */
#include "effects/image/BaseImageEffect.h"

#include "effects/image/ShaderManager.h"

engine::ShaderPtr BaseImageEffect::LoadShader(const std::string& name, const std::string& fileName) {
  shader = ShaderManager::instance()->LoadShader(name, fileName);
  return shader;
}

void BaseImageEffect::OnDestroy() {
  if (material) engine::DestroyImmediate(material.get());
  material.reset();
  shader.reset();
}

bool BaseImageEffect::Supported() {
  return engine::GraphicsDevice::supportsRenderTextures() && engine::GraphicsDevice::supportsImageEffects();
}

bool BaseImageEffect::SetActive(bool value) {
  // Supported is virtual, so an effect derived from ShadedImageEffect also stays off when its
  // shader is missing or unsupported.
  bool on = value && Supported();
  SetEnabled(on);
  return on;
}

engine::MaterialPtr BaseImageEffect::CreateMaterial(const engine::ShaderPtr& s) {
  if (!s) return nullptr;
  auto m = std::make_shared<engine::Material>(s);
  m->name = s->name;
  m->hideFlags = engine::HideFlags::HideAndDontSave;
  m->hideAndDontSave = true;
  return m;
}
