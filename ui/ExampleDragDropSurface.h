#pragma once
// A marker for drop surfaces of templates; no behaviour.
#include "engine/scene/GameObject.h"

class ExampleDragDropSurface : public engine::Component {
 public:
  bool rotatePlacedObject = false;
};
