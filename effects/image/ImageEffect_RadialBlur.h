#pragma once
// Radial blur. Its material is an ordinary one (not hidden), and the image size reaches the shader
// only on OpenGL devices, crosswise: "_imgHeight" takes the width, "_imgWidth" the height.
#include "effects/image/BaseImageEffect.h"

class ImageEffect_RadialBlur : public BaseImageEffect, public engine::PostProcessHook {
 public:
  float blurStrength = 2.2f;
  float blurWidth = 1;
  bool isOpenGL = false;

  void Init() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

 private:
  bool _isInit = false;
};
