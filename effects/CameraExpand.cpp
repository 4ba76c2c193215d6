/*
 * Changes a camera's culling mask after storing the old one in a map that lives as long as the
 * program. The three setters save first and leave the camera as it is when the save is refused, so
 * RestoreShowLayer has to run before the next setter can take effect.
 */
#include "effects/CameraExpand.h"

#include <unordered_map>

#include "engine/runtime/Debug.h"
#include "engine/scene/Camera.h"

namespace {

// Saved masks by camera instance id.
std::unordered_map<int, int>& savedMasks() {
  static std::unordered_map<int, int> masks;
  return masks;
}

bool Save(engine::Camera* camera) {
  // emplace leaves an existing entry alone: with 5 saved and the mask now 0, a second save keeps
  // 5.
  auto [it, inserted] = savedMasks().emplace(camera->GetInstanceID(), camera->cullingMask);
  if (!inserted) {
    engine::Debug::LogWarning("CameraExpand: a culling mask is already saved for camera \"" + camera->name() +
                            "\"; restore it first");
  }
  return inserted;
}

}  // namespace

bool CameraExpand::HideAllLayer(engine::Camera* camera) {
  if (!camera || !Save(camera)) return false;
  camera->cullingMask = 0;
  return true;
}

bool CameraExpand::ShowAllLayer(engine::Camera* camera) {
  if (!camera || !Save(camera)) return false;
  camera->cullingMask = -1;
  return true;
}

bool CameraExpand::OnlyShowLayer(engine::Camera* camera, int layerIndex) {
  if (!camera || !Save(camera)) return false;
  camera->cullingMask = layerIndex;
  return true;
}

void CameraExpand::RestoreShowLayer(engine::Camera* camera) {
  if (!camera) return;
  auto it = savedMasks().find(camera->GetInstanceID());
  if (it == savedMasks().end()) return;
  camera->cullingMask = it->second;
  // Forgetting the entry is what lets the next setter save again.
  savedMasks().erase(it);
}

bool CameraExpand::HasSavedMask(const engine::Camera* camera) {
  return camera && savedMasks().count(camera->GetInstanceID()) > 0;
}
