#pragma once
// Wave mask: a noise and a mask texture loaded by url move the image in waves.
#include "effects/image/BaseImageEffect.h"

class ImageEffect_WaveMask : public ShadedImageEffect {
 public:
  float waveSpeed = 0.1f;
  float waveForce = 0.006f;
  engine::Color color{0.85490197f, 0.4745098f, 1, 1};

  // Hands the wave values over once and requests "EF_WaveNoise" and "EF_WaveMask" from the shared
  // loader; each becomes "_NoiseTex" and "_MaskTex" when loaded.
  void Init() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    engine::Graphics::Blit(source, destination, material);
  }

 private:
  void LoadTexture(const std::string& name, const std::string& property);
  bool _isInit = false;
};
