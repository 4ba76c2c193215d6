#pragma once
// Helpers for depth, layers and masks of interface objects.
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
class UIPanel;
}

class UITools {
 public:
  // Gives child the layer of parent (the child itself, not its descendants), makes it a child of
  // parent without keeping its world position, and with reset sets local position 0, rotation none
  // and scale 1.
  static void SetParent(engine::GameObject* child, engine::GameObject* parent, bool reset);
  // Sets the layer of the object and of all its descendants.
  static void ChangeAllLayer(engine::Transform* transform, int layer);
  // The same: the layer on the object and, recursively, on all its descendants.
  static void SetAllLayer(engine::Transform* transform, int layer);
  // Every panel under transform (inactive ones included) gets depth + (its depth - the first
  // panel's depth) through ChangeUIPanelDepth; then the panel list is sorted once. No panel: nothing.
  static void ChangeDepth(engine::Transform* transform, int depth);
  // Render queue mode "start at", starting queue = depth, depth = depth.
  static void ChangeUIPanelDepth(engine::UIPanel* panel, int depth);
  // A copy of the packaged template "UI/UIMask" as a child of parent (its layer, reset transform);
  // null (and an error log) when the template is missing.
  static engine::GameObject* LoadWinMask(engine::GameObject* parent);
  // Resets the shaders of an object tree; does nothing at present.
  static void ResetTrueShader(engine::GameObject* obj);
  // Casts the camera's ray through screenPoint onto the plane through trans's position whose normal
  // is trans's rotation applied to the back direction. On a hit, localPoint is the hit in trans's
  // local space and the result true; otherwise localPoint is (0, 0, 0) and the result false.
  static bool ScreenPointToLocalPointInTransform(engine::Transform* trans, engine::Vector2 screenPoint,
                                                 engine::Camera* camera, engine::Vector3& localPoint);
};
