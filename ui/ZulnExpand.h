#pragma once
// Transform helpers of interface objects.
#include "engine/scene/GameObject.h"

class ZulnExpand {
 public:
  // Local position zero, rotation none, scale one; nothing for none.
  static void IdentityTransform(engine::GameObject* obj);
};
