#pragma once
// The interface camera's debug markers of press and release points: while SHOW_CLICK_POS is on,
// each press moves `obj2` (red) and each release `obj` (blue) to the touch's point in the camera's
// local space. The markers are cubes made on first read under the first interface camera.
#include "engine/scene/GameObject.h"

class UIClickPos {
 public:
  static inline bool SHOW_CLICK_POS = false;
  // The release marker.
  static engine::GameObject* obj();
  // The press marker.
  static engine::GameObject* obj2();
  // Hooks the interface camera's press and release.
  static void Install();
  // Forgets the markers (tests).
  static void ResetForTest();
};
