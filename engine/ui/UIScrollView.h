#pragma once
// The toolkit's scroll view, on a clipping panel's object: presses and drags move the panel's
// content (the panel scrolls, its clip offset follows and clip-moved fires), with momentum after a
// release, a spring back inside the panel, and scroll bars that follow the content. Drags arrive
// as deltas in the panel's local units (from UIDragScrollView or directly).
#include "engine/runtime/Multicast.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIMath.h"
#include "engine/ui/UIScrollBar.h"

namespace engine {

class UIPanel;

class UIScrollView : public Component {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
  enum class DragEffect { None, Momentum, MomentumAndSpring };

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool constrainOnDrag = false;
  bool disableDragIfFits = false;
  // The touch's movement before its drag began is not applied (injected drags have none).
  bool smoothDragStart = true;
  // Dragging past the edge moves the content at half speed (with MomentumAndSpring).
  bool iOSDragEmulation = true;
  float momentumAmount = 35;
  Vector2 customMovement{1, 0};
  Ref<UIScrollBar> horizontalScrollBar;
  Ref<UIScrollBar> verticalScrollBar;
  // Scroll bars get their handle size from the visible share of the content; off: only the value.
  bool autoScrollSize = true;

  Multicast<> onDragStarted;
  Multicast<> onDragFinished;
  Multicast<> onMomentumMove;
  Multicast<> onStoppedMoving;
  // Left to travel after a release (local units).
  Vector3 currentMomentum;

  UIPanel* panel() const;
  bool isDragging() const { return mPressed && mDragStarted; }
  bool isPressed() const { return mPressed; }
  // The content's widget bounds in this object's space, cached until InvalidateBounds.
  const Bounds& bounds();
  void InvalidateBounds() { mCalculatedBounds = false; }
  bool canMoveHorizontally() const;
  bool canMoveVertically() const;
  bool shouldMoveHorizontally();
  bool shouldMoveVertically();

  // Moves the content back inside the panel: at once, or by the spring (MomentumAndSpring and not
  // instant). True when it had to move.
  virtual bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
  void DisableSpring();
  void UpdateScrollbars(bool recalculateBounds = true);
  // Scrolls to a share of the scrollable range: x 0 left .. 1 right, y 0 top .. 1 bottom.
  virtual void SetDragAmount(float x, float y, bool updateScrollbars);
  // The content's top left in view.
  void ResetPosition();
  // Recomputes the bounds, keeps the content inside and updates the bars.
  void UpdatePosition();
  virtual void MoveRelative(Vector3 relative);
  // A world-space move.
  void MoveAbsolute(Vector3 absolute);
  // A press starts (true) or ends (false); its end restricts the content and finishes a drag.
  void Press(bool pressed);
  // One drag step of `delta` while pressed.
  void Drag(Vector2 delta);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  bool mPressed = false;
  bool mDragStarted = false;
  Vector2 mLastDelta;
  Vector3 mLastPos;
  Bounds mBounds;
  bool mCalculatedBounds = false;
};

// Forwards its object's press and drag to a scroll view (found above it when unset). When it is
// disabled while pressed it ends that press; subclasses may change that.
class UIDragScrollView : public Component {
 public:
  UIDragScrollView();
  Ref<UIScrollView> scrollView;

  void Start() override;
  void OnDisable() override;
  void OnPress(bool pressed);
  void OnDrag(Vector2 delta);

 protected:
  void Find();
  bool mPressed = false;
};

}  // namespace engine
