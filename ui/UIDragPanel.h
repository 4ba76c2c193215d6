#pragma once
// Makes a window's content draggable with the finger that pressed it, kept inside the interface
// root's visible area. Windows look it up and enable or disable it.
#include <array>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIMath.h"

class UIDragPanel : public engine::Component {
 public:
  // Receives the touch events; this object when empty at creation.
  engine::Ref<engine::Transform> contentTrans;
  engine::Bounds viewBounds;
  engine::Bounds bounds;
  engine::Vector3 minOffset;
  engine::Vector3 maxOffset;
  engine::Vector3 originalOffset;
  engine::Ref<engine::Transform> rootTrans;
  int touchId = 0;
  static inline std::array<engine::Vector3, 4> helpsVec{};

  virtual void HanlderOnPress(engine::GameObject* sourceObj, bool isPressed);
  void HandlerOnDrag(engine::GameObject* obj, engine::Vector2 delta);
  // The view and content bounds in the parent's space, and the content's offsets from the panel.
  void RefreshBounds();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Vector3 TouchPoint() const;
  void Clamp();
  // A touch holds the panel from its press to its release; other touches wait.
  bool holding_ = false;
};
