#pragma once
// Touches and the pointer, as the host or a test sets them (headless: nothing reads a device).
// The mouse buttons count as touch ids -1 (left), -2 (right) and -3 (middle) where the toolkit
// treats the pointer as a touch.
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;  // pixels, origin at the bottom left
  TouchPhase phase = TouchPhase::Began;
};

// The device gyroscope: the gravity vector in device space (headless: what the host or a test sets).
struct Gyroscope {
  bool enabled = false;
  Vector3 gravity{0, 0, -1};
};

class Input {
 public:
  static constexpr int kLeftMouseTouchId = -1;
  static constexpr int kRightMouseTouchId = -2;
  static constexpr int kMiddleMouseTouchId = -3;

  static int touchCount();
  // Touch i in order; throws std::out_of_range outside 0..touchCount-1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // The pointer position in pixels (z 0).
  static Vector3 mousePosition();
  // Button 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);

  // Injection (host, tests).
  static void SetTouches(std::vector<Touch> touches);
  static void SetMousePosition(Vector3 position);
  static void SetMouseButton(int button, bool down);
  static Gyroscope& gyro();
  static void SetGravity(Vector3 gravity) { gyro().gravity = gravity; }
  // No touch, pointer at (0, 0), no button down, the gyroscope off and at rest.
  static void Reset();
};

}  // namespace engine
