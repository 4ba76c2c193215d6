#pragma once
// Sizes its widget to the safe rectangle of the interface root and centres it between the bands
// left above and below; waits, frame by frame, while no root exists.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

class UISafeArea : public engine::Component {
 public:
  engine::Ref<engine::UIWidget> widget;
  engine::Ref<engine::UIRoot> root;
  bool foceUpdate = true;
  // Every live instance.
  static inline std::vector<UISafeArea*> list;

  void UpdateArea();
  void FoceUpdate();
  static void UpdateAll();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};
