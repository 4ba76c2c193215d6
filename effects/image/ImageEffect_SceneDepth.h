#pragma once
// Depth of field: the image blurred at a reduced size, then mixed with the sharp image by depth
// around a focal distance.
#include "effects/image/BaseImageEffect.h"
#include "engine/scene/Camera.h"

class ImageEffect_SceneDepth : public ShadedImageEffect {
 public:
  float viewSize = 0.01f;
  float focalDistance = 10;
  float nearBlurScale = 0;
  float farBlurScale = 50;
  int downSample = 1;
  int samplerScale = 1;
  engine::Ref<engine::Camera> _mainCam;

  void Init() override;
  // Also asks the camera for a depth texture.
  void OnEnable() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
  // The depth of the point `distance` in front of the camera, in viewport space, over the depth
  // range of the camera.
  float FocalDistance01(float distance);

 private:
  engine::Camera* MainCam();
  bool _isInit = false;
};
