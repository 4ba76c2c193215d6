/*
 * Keeps the enabled interface cameras in one static list, which OnEnable appends to and OnDisable
 * erases from; its front is the camera that takes input. The lookup by layer walks the scene's
 * root objects instead of that list. The current touch is stored nowhere: each call reads it
 * afresh from Input.
 */
#include "engine/ui/UICamera.h"

#include "engine/runtime/SystemInfo.h"

#include <algorithm>

#include "engine/runtime/Input.h"

namespace engine {

namespace {
std::vector<UICamera*>& cams() {
  static std::vector<UICamera*> c;
  return c;
}
}  // namespace

Camera* UICamera::cachedCamera() const { return GetComponent<Camera>(); }

UICamera* UICamera::FindCameraForLayer(int layer) {
  if (layer < 0 || layer > 31) return nullptr;
  // Searched in the scene rather than in the enable list, so it works from any Awake of a scene load.
  for (GameObject* root : GameObject::RootObjects()) {
    for (UICamera* u : root->GetComponentsInChildren<UICamera>(false)) {
      if (!u->enabled()) continue;
      Camera* c = u->cachedCamera();
      if (c && c->enabled() && c->RendersLayer(layer)) return u;
    }
  }
  return nullptr;
}

const std::vector<UICamera*>& UICamera::list() { return cams(); }

std::optional<UICamera::MouseOrTouch> UICamera::currentTouch() {
  if (Input::touchCount() > 0) {
    Touch t = Input::GetTouch(0);
    return MouseOrTouch{t.fingerId, t.position};
  }
  for (int button = 0; button < 3; ++button) {
    if (!Input::GetMouseButton(button)) continue;
    Vector3 m = Input::mousePosition();
    // Buttons 0, 1 and 2 become ids -1, -2 and -3, which keeps the pointer apart from fingers,
    // whose ids count from 0.
    return MouseOrTouch{-1 - button, Vector2{m.x, m.y}};
  }
  return std::nullopt;
}

Camera* UICamera::currentCamera() { return cams().empty() ? nullptr : cams().front()->cachedCamera(); }

void UICamera::OnEnable() { cams().push_back(this); }

void UICamera::OnDisable() {
  auto& c = cams();
  // Keeps the order of the rest, so when the front camera leaves, the next oldest takes the input.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::string UICamera::clipboard() { return GUIUtility::systemCopyBuffer(); }
void UICamera::SetClipboard(const std::string& text) { GUIUtility::SetSystemCopyBuffer(text); }

}  // namespace engine
