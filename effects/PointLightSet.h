#pragma once
// Settings of a scene's point light.
#include "engine/scene/Color.h"

struct PointLightSet {
  engine::Color color = engine::Color::white();
  float intensity = 1;
  float range = 10;
  float height = 10;
};
