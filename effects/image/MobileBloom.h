#pragma once
// Bloom at a quarter of the image size: the bright parts, blurred `iteration` times, added back.
#include "effects/image/BaseImageEffect.h"

class MobileBloom : public ShadedImageEffect {
 public:
  int iteration = 3;
  float blurSize = 1;
  float bloomThreshold = 1;

  void Init() override {
    if (_isInit) return;
    _isInit = true;
    LoadShader("ImageEffect/MobileBloom", "MobileBloom");
    material = CreateMaterial(shader);
  }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

 private:
  bool _isInit = false;
};
