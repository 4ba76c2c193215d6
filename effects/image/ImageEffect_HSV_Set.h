/*
 * Init makes the material once, Update copies the public fields into it, and OnRenderImage draws
 * the camera image through it. A changed field therefore shows after the next Update.
 */
#pragma once
// Hue, saturation and value powers and a mask colour, handed to the material every frame.
#include "effects/image/BaseImageEffect.h"

class ImageEffect_HSV_Set : public ShadedImageEffect {
 public:
  float powerH = 1;
  float powerS = 1;
  float powerV = 1;
  engine::Color color{1, 1, 1, 1};

  void Init() override {
    if (_isInit) return;
    _isInit = true;
    LoadShader("ImageEffect/Camera Effect HSV Set", "Camera Effect HSV Set");
    material = CreateMaterial(shader);
  }
  void Update() override {
    // The material is null when the shader could not be loaded.
    if (!material) return;
    material->SetFloat("_PowerH", powerH);
    material->SetFloat("_PowerS", powerS);
    material->SetFloat("_PowerV", powerV);
    material->SetColor("_MaskColor", color);
  }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    engine::Graphics::Blit(source, destination, material);
  }

 private:
  bool _isInit = false;
};
