#pragma once
// Colliders as data: the shapes the toolkit takes as click targets and later the trigger contacts
// read. Nothing is simulated here.
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
};

// A box centred at `center` (local space) with the edge lengths `size`.
class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();
};

// Makes its object's colliders take part in the trigger pass. Nothing falls or moves by itself.
class Rigidbody : public Component {
 public:
  bool useGravity = true;
  bool isKinematic = false;
};

}  // namespace engine
