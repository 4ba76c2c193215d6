// Registration of the colliders, so scenes and templates can name them.
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<BoxCollider>("BoxCollider")
      .Field("isTrigger", &BoxCollider::isTrigger)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("contactOrder", &BoxCollider::contactOrder);
  ComponentRegistry::Register<Rigidbody>("Rigidbody")
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace engine
