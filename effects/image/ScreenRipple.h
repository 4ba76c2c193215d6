#pragma once
// A ripple from the centre of the screen for a while: the wave's profile is a curve baked into a
// 512 x 1 alpha texture; the effect counts its time down in scaled seconds and switches itself off.
#include <memory>

#include "effects/image/BaseImageEffect.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/AnimationCurve.h"

class ScreenRipple : public ShadedImageEffect {
 public:
  std::shared_ptr<engine::Texture2D> gradTexture;
  float cTime = 0;
  engine::AnimationCurve waveform;
  float refractionStrength = 0.26f;
  engine::Color reflectionColor{0.5f, 0.5f, 0.5f, 1};
  float reflectionStrength = 0.7f;
  float waveSpeed = 1;
  int dropParamID = 0, reflectionParamID = 0, params1ParamID = 0, params2ParamID = 0, gradTexParamID = 0;
  bool isScreenRipple = false;

  ScreenRipple();
  void Init() override;
  void OnDestroy() override;
  void OnEnable() override { isScreenRipple = true; }
  void OnDisable() override { isScreenRipple = false; }
  void Update() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    engine::Graphics::Blit(source, destination, material);
  }

  // Makes the gradient texture once.
  void CreateRes();
  // Starts a drop at the centre lasting totalTime; nothing on a device that cannot run the effect.
  void Go(float totalTime);
  // The drop vector for a screen position (0 to 1 on both axes).
  static engine::Vector4 MakeShaderParameter(float aspect, engine::Vector2 position);

 private:
  bool _isInit = false;
};
