#pragma once
// Colliders as data: the shapes the toolkit takes as click targets, and the trigger contacts of
// the trigger pass (engine/physics/Physics.h). An enabled collider of an object active in the
// hierarchy takes part in the pass; switching it off forgets its contacts, so switching it on
// again reports the overlaps it still has as new contacts.
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  // Contacts entered in one pass are delivered in the order of this key, then of creation.
  int32_t contactOrder = 0;

  void OnEnable() override;
  void OnDisable() override;

  uint64_t serial() const { return serial_; }

 protected:
  bool isBox_ = false;

 private:
  friend class Physics;
  uint64_t serial_;
  int listIndex_ = -1;  // slot in the trigger pass's list, -1 while out of it
};

// A box centred at `center` (local space) with the edge lengths `size`.
class BoxCollider : public Collider {
 public:
  BoxCollider() { isBox_ = true; }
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
