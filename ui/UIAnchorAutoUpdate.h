#pragma once
// A registry of anchored elements with a refresh counter per element, reset whenever the screen
// fit changes; CanUpdate answers true once per refresh period.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIWidget.h"

class UIAnchorAutoUpdate : public engine::Component {
 public:
  engine::Ref<engine::UIWidget> rect;
  int updateDelayCount = 6;
  int defaultUpdateAnchorsFrame = 6;
  // Every started instance.
  static inline std::vector<UIAnchorAutoUpdate*> list;
  // Frame of the last UpdateAll.
  static inline int lastFrame = 0;

  // At most once a frame: every registered counter back to its period.
  static void UpdateAll();
  void InvalidUpdateAnchors() { updateDelayCount = defaultUpdateAnchorsFrame; }
  bool CanUpdate();

  void Start() override;
  void OnDestroy() override;
};
