/*
 * Each AddChild overload makes an object its own way and hands it to Adopt, which gives it the
 * parent's layer and a neutral local transform.
 */
#include "engine/ui/UIToolkit.h"

namespace engine {

namespace {
GameObject* Adopt(GameObject* child, GameObject* parent) {
  if (!child) return nullptr;
  if (parent) {
    child->transform()->SetParent(parent->transform(), false);
    child->layer = parent->layer;
  }
  // Resetting after the parenting makes the values relative to the new parent, and replaces any
  // placement a copy brought from its prefab.
  child->transform()->ResetLocal();
  return child;
}
}  // namespace

GameObject* UIToolkit::AddChild(GameObject* parent) { return Adopt(GameObject::Create(), parent); }

GameObject* UIToolkit::AddChild(GameObject* parent, const GameObject* prefab) {
  if (!prefab) return nullptr;
  return Adopt(Instantiate(prefab, parent ? parent->transform() : nullptr, false), parent);
}

GameObject* UIToolkit::AddChild(GameObject* parent, const Template& prefab) {
  return Adopt(Instantiate(prefab, parent ? parent->transform() : nullptr), parent);
}

}  // namespace engine
