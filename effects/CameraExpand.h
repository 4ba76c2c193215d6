#pragma once
// Culling-mask helpers for cameras: hide every layer or show one, then restore the saved mask.
// One saved mask per camera: while one is saved, a further save is refused (false, a warning) and
// the first saved mask is kept for the restore.
namespace engine {
class Camera;
}

class CameraExpand {
 public:
  static bool HideAllLayer(engine::Camera* camera);
  // Sets the mask to -1 (every layer).
  static bool ShowAllLayer(engine::Camera* camera);
  // Sets the mask to the value layerIndex (used as a mask value).
  static bool OnlyShowLayer(engine::Camera* camera, int layerIndex);
  // Sets a saved mask back and forgets it; nothing when none is saved.
  static void RestoreShowLayer(engine::Camera* camera);
  static bool HasSavedMask(const engine::Camera* camera);
};
