#pragma once
// Base of the camera image effects: a component beside a camera with a shader from the shader
// registry and a material made from it. Each effect receives the camera's image through the
// engine's post-process hook (see engine/render/Graphics.h) and copies it through its material.
#include <string>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

class BaseImageEffect : public engine::Component {
 public:
  engine::ShaderPtr shader;
  engine::MaterialPtr material;

  // Creation: Init.
  void Awake() override { Init(); }
  virtual void Init() {}
  // ShaderManager.instance.LoadShader(name, fileName), kept as the effect's shader.
  virtual engine::ShaderPtr LoadShader(const std::string& name, const std::string& fileName);
  // The material is destroyed at once and the shader forgotten.
  void OnDestroy() override;
  // The device supports render textures and image effects.
  virtual bool Supported();

  void Start() override {}
  void Update() override {}
  // Enabled when value and Supported(); returns whether it is enabled now.
  bool SetActive(bool value);
  // A new material of that shader, hidden and never saved; none without a shader.
  engine::MaterialPtr CreateMaterial(const engine::ShaderPtr& s);

 protected:
  bool ShaderSupported() const { return shader && shader->isSupported; }
};

// The effects that also need their shader supported by the device.
class ShadedImageEffect : public BaseImageEffect, public engine::PostProcessHook {
 public:
  bool Supported() override { return BaseImageEffect::Supported() && ShaderSupported(); }
};
