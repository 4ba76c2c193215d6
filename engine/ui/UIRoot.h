#pragma once
// The interface root: the component on "UI Root" that fixes the interface's virtual height.
// Headless: it keeps the settings and the list of roots.
#include <array>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class UIRoot : public Component {
 public:
  enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };

  Scaling scalingStyle = Scaling::Constrained;
  int manualWidth = 1280;
  int manualHeight = 720;
  int minimumHeight = 320;
  int maximumHeight = 1536;
  bool fitWidth = false;
  bool fitHeight = true;
  bool adjustByDPI = false;

  // The height in interface pixels the screen maps to.
  int activeHeight() const;
  // Interface units per screen pixel at the screen's height (activeHeight / height when
  // constrained; outside the minimum and maximum heights the clamp's ratio otherwise).
  float pixelSizeAdjustment() const;
  // The visible area: ceil(screen width / screen height x active height) by the active height,
  // centred on the root, its corners bottom left, top left, top right, bottom right in world space.
  std::array<Vector3, 4> worldCorners() const;

  // Roots enabled on active objects, in enable order.
  static const std::vector<UIRoot*>& list();
  // The root at or above an object; null when none.
  static UIRoot* FindRootOf(const GameObject* obj);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
