#pragma once
// The scene's main light: its shadow kind and strength, the resolution from the quality settings.
// The point-light settings are carried for the scene and read by nothing.
#include "effects/PointLightSet.h"
#include "engine/render/Light.h"

class MainLightSetting : public engine::Component {
 public:
  static inline engine::Ref<MainLightSetting> instance;
  engine::LightShadows shadowType = engine::LightShadows::Hard;
  float shadowStrength = 1;
  engine::Ref<engine::Light> light;
  bool enablePointLight = false;
  PointLightSet pointLightSet;

  void Awake() override;
  void Start() override { UpdateSet(); }
  void OnDestroy() override;
  void UpdateSet();
};
