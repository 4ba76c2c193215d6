#pragma once
// A test tool for scene lighting: shows the lights, the main light's shadow settings and the
// terrain renderer's shadow and queue values, with buttons that change the terrain's material,
// its shadow receiving and add a second directional light.
#include "engine/scene/GameObject.h"

class TestLightShadow : public engine::Component {
 public:
  void Start() override;
  void OnGUI();
};
