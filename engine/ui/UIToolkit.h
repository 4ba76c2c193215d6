#pragma once
// The toolkit's helpers for building interface trees.
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace engine {

class UIToolkit {
 public:
  // A new empty child of parent, made the toolkit's way: the parent's layer, local position 0,
  // rotation none, scale 1. Without a parent a top-level object.
  static GameObject* AddChild(GameObject* parent);
  // A copy of a template object (or template) as such a child; null when prefab is null.
  static GameObject* AddChild(GameObject* parent, const GameObject* prefab);
  static GameObject* AddChild(GameObject* parent, const Template& prefab);
  // A box collider (got or added) sized to the object's widget: its size the widget's width and
  // height, its centre the widget's middle relative to the pivot. Null without a widget.
  static BoxCollider* AddWidgetCollider(GameObject* go);
  // Resizes an existing box collider to the widget; nothing without either.
  static void UpdateWidgetCollider(GameObject* go);
};

}  // namespace engine
