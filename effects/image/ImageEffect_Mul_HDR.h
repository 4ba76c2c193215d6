/*
 * Follows the same path as the other simple effects: material in Init, parameters in Update, copy
 * in OnRenderImage. The field called value is what the shader receives as "_Threshold".
 */
#pragma once
// HDR multiply: a power and a threshold, handed to the material every frame.
#include "effects/image/BaseImageEffect.h"

class ImageEffect_Mul_HDR : public ShadedImageEffect {
 public:
  float power = 1;
  float value = 0.3f;

  void Init() override {
    if (_isInit) return;
    _isInit = true;
    LoadShader("ImageEffect/Camera Effect Gray HDR", "Camera Effect Gray HDR");
    material = CreateMaterial(shader);
  }
  void Update() override {
    // Without a loaded shader there is no material to fill.
    if (!material) return;
    material->SetFloat("_Power", power);
    material->SetFloat("_Threshold", value);
  }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    engine::Graphics::Blit(source, destination, material);
  }

 private:
  bool _isInit = false;
};
