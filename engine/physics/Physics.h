#pragma once
// The trigger pass: once at the start of each frame, before the fixed steps and the per-frame
// callbacks, on the positions the previous frame left. It tests every enabled box collider of an
// object active in the hierarchy against those of the layers set to meet it, as boxes in the
// x/y plane of the contact space (the world when none is set), and sends "OnTriggerEnter" with
// the other collider's object to both objects of each pair that began to overlap. A pair meets
// when its layers were set to meet and one of its objects has a Rigidbody; it is reported once
// until it separates or one of its colliders is switched off (or its object deactivated).
// Pairs found in one pass are delivered in the order (first layer's contactOrder, second
// layer's contactOrder), the first layer being the one named first in SetLayersMeet; a pair
// forgotten by a collider switched off during the delivery is not delivered in that pass.
#include <cstddef>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Collider;

class Physics {
 public:
  // "OnTriggerEnter"
  static MessageName TriggerEnter();

  // Finds the new contacts and delivers them.
  static void RunTriggerPass();
  // Colliders of layer a and layer b meet (a first in the delivery order); none meet by default.
  static void SetLayersMeet(int a, int b, bool meet);
  static bool LayersMeet(int a, int b);
  // The space whose x/y plane the boxes are compared in; null for the world.
  static void SetContactSpace(Transform* space);
  // The pairs overlapping since they were reported.
  static std::size_t contactCount();
  // Back to no meeting layers, no contact space and no remembered pairs.
  static void Reset();

 private:
  friend class Collider;
  static void Add(Collider* c);
  static void Remove(Collider* c);
};

}  // namespace engine
