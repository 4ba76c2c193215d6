#pragma once
// Lights as data, and the quality settings lights read.
#include <vector>

#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };
enum class LightShadowResolution { FromQualitySettings = -1, Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  LightShadowResolution shadowResolution = LightShadowResolution::FromQualitySettings;
  LightRenderMode renderMode = LightRenderMode::Auto;
  int cullingMask = -1;

  // Enabled lights on active objects, in the order they were enabled.
  static const std::vector<Light*>& allLights();
  void OnEnable() override;
  void OnDisable() override;
};

// The project's quality level values.
class QualitySettings {
 public:
  static inline ShadowResolution shadowResolution = ShadowResolution::Medium;
  static inline int shadowCascades = 1;
};

}  // namespace engine
