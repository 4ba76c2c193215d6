#pragma once
// The toolkit's input, as tests and tools inject it: each call sends the toolkit's message to the
// touched object ("OnPress" with a bool, "OnClick", "OnDragStart", "OnDrag" with the Vector2 delta,
// "OnDragEnd", ...), which reaches every component of that object that handles it (inactive
// objects get nothing). A touch is pressed, maybe dragged, and released; a release without a drag
// is a click. While UICamera::ignoreAllEvents is on, no message is sent.
#include <map>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class InputInjector {
 public:
  // Touch ids: 0.. fingers; the mouse buttons -1 (left), -2 (right), -3 (middle).
  static constexpr int kMouseLeft = -1;

  // The touch being handled and its object (valid while a message is delivered; kept afterwards).
  static int currentTouchID();
  static GameObject* currentTouchObject();
  // The last screen point of a touch of the screen-point forms; the pointer position otherwise.
  static Vector2 touchPosition(int touchId);

  // "OnPress"(true) on the object; the touch starts.
  static void Press(GameObject* go, int touchId = kMouseLeft);
  // "OnDragStart" on the pressed object at the touch's first drag, then "OnDrag"(delta). A touch
  // that is not pressed is pressed on go first.
  static void Drag(GameObject* go, Vector2 delta, int touchId = kMouseLeft);
  // Ends the touch: "OnDragEnd" when it was dragged, "OnPress"(false), then "OnClick" when it was
  // not dragged. Releasing a touch that is not pressed does nothing.
  static void Release(int touchId = kMouseLeft);
  // Press and release without a drag.
  static void Click(GameObject* go, int touchId = kMouseLeft);

  // Single messages.
  static void DoubleClick(GameObject* go);
  static void Submit(GameObject* go);
  static void Hover(GameObject* go, bool isOver);
  static void Select(GameObject* go, bool selected);
  static void Scroll(GameObject* go, float delta);
  static void DragOver(GameObject* go, GameObject* dragged);
  static void DragOut(GameObject* go, GameObject* dragged);
  static void Drop(GameObject* go, GameObject* dropped);
  static void Key(GameObject* go, int keyCode);
  static void Tooltip(GameObject* go, bool show);

  // Screen-point forms: the touch hits the topmost active object with an enabled box collider
  // under the point (highest widget depth, then the later in scene order), seen through the first
  // interface camera (without one, screen points are world points). A drag's delta is the move
  // from the touch's last point in the pressed object's root space. Press and release also run
  // the interface camera's press and release hooks with the point.
  static GameObject* Raycast(Vector2 screenPos);
  static void Press(Vector2 screenPos, int touchId = kMouseLeft);
  static void Drag(Vector2 screenPos, int touchId);
  static void DragTo(Vector2 screenPos, int touchId = kMouseLeft) { Drag(screenPos, touchId); }
  static void Release(Vector2 screenPos, int touchId = kMouseLeft);
  static void Click(Vector2 screenPos, int touchId = kMouseLeft);

  // Forgets every touch (tests).
  static void Reset();
};

}  // namespace engine
