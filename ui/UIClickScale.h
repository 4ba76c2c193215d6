#pragma once
// Shrinks its object while pressed (to pressScale of its scale over `duration`) and grows it back
// on release, with ease-out scale tweens.
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/UITweener.h"

class UIClickScale : public engine::Component {
 public:
  UIClickScale();

  bool vaild = true;
  float pressScale = 0.9f;
  float duration = 0.06f;
  engine::Vector3 vecOriginalScale;
  engine::Vector3 vecPressScale;
  engine::Ref<engine::TweenScale> tmp;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPress(const std::any& pressed);
};
