#pragma once
// Runs its click handlers at most once per cool-down of real time; nothing while the object's
// button is disabled.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIButtonColor.h"

class UIButtonClickCD : public engine::Component {
 public:
  UIButtonClickCD();

  float cdTime = 0.3f;
  std::vector<engine::EventDelegate> onClick;
  // Real time of the last handled click (double, so that a gap of exactly cdTime counts as past it).
  double lastClickTime = 0;
  engine::Ref<engine::UIButtonColor> button;

  bool isCding() const;

  void Start() override;
  void OnClick();
};
