#include "engine/scene/Camera.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

void Camera::OnEnable() { cameras().push_back(this); }

void Camera::OnDisable() {
  auto& c = cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

const std::vector<Camera*>& Camera::allCameras() { return cameras(); }

Camera* Camera::main() {
  // Searched in the scene rather than in the enable list, so it works from any Awake of a scene load.
  for (GameObject* root : GameObject::RootObjects())
    for (Camera* c : root->GetComponentsInChildren<Camera>(false))
      if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace engine
