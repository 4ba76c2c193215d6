#pragma once
// The interface root: the component on "UI Root" that fixes the interface's virtual height.
// Headless: it keeps the settings and the list of roots.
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

  // Roots enabled on active objects, in enable order.
  static const std::vector<UIRoot*>& list();
  // The root at or above an object; null when none.
  static UIRoot* FindRootOf(const GameObject* obj);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
