#pragma once
// Gives a material a fixed render queue once, at start, then switches itself off.
#include "engine/render/Renderer.h"

class FxRenderQSet : public engine::Component {
 public:
  engine::MaterialPtr mat;
  int32_t renderQ = 3000;

  void Start() override {
    if (mat) mat->renderQueue = renderQ;
    SetEnabled(false);
  }
};
