#pragma once
// Fits the interface root on its object to the screen around a 720-unit design width: the width
// on tall screens, the height on wide ones with masks over the unused sides; again on every
// screen resize.
#include "engine/scene/GameObject.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIWidget.h"

class UIMatchUtil : public engine::Component {
 public:
  engine::Ref<engine::UICamera> uiCamera;
  int width = 720;
  int height = 1280;
  float baseHeightThreshold = 1.7f;
  engine::Ref<engine::GameObject> mask;
  engine::Ref<engine::UIWidget> leftMask;
  engine::Ref<engine::UIWidget> rightMask;

  void Apply();
  void UpdateNow() { Apply(); }

  void Awake() override;
};
