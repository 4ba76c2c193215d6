#pragma once
// Grey image: the camera image copied through the grey shader.
#include "effects/image/BaseImageEffect.h"

class ImageEffect_Gray : public ShadedImageEffect {
 public:
  void Init() override {
    if (_isInit) return;
    _isInit = true;
    LoadShader("ImageEffect/ImgEF_Gray", "ImgEF_Gray");
    material = CreateMaterial(shader);
  }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    engine::Graphics::Blit(source, destination, material);
  }

 private:
  bool _isInit = false;
};
