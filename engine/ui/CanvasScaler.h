#pragma once
// The engine's canvas scaler (not the toolkit's): scales a canvas to the screen from a reference
// resolution, matching the width (0), the height (1) or a blend. Headless: it keeps the settings.
#include "engine/scene/GameObject.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;
};

}  // namespace engine
