#pragma once
// Removes its object at once when it starts (stray objects of templates).
#include "engine/scene/GameObject.h"

class AutoDestroySelf : public engine::Component {
 public:
  void Start() override { engine::DestroyImmediate(gameObject()); }
};
