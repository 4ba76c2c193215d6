/*
 * Install gives the camera class two hooks that test SHOW_CLICK_POS each time they fire, so the
 * flag can be switched at run time without installing again. While it is off the hooks build no
 * marker, because obj and obj2 are called only past the test. MakeMarker runs once per marker, and
 * after that MoveTo just repositions it.
 */
#include "ui/UIClickPos.h"

#include "effects/image/ShaderManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UICamera.h"
#include "ui/UITools.h"

namespace {
engine::Ref<engine::GameObject> gRelease, gPress;

engine::UICamera* FirstCamera() {
  const auto& cams = engine::UICamera::list();
  return cams.empty() ? nullptr : cams.front();
}

engine::GameObject* MakeMarker(engine::Color color) {
  engine::GameObject* go = engine::GameObject::Create("Cube");
  go->AddComponent<engine::MeshRenderer>();
  // A disabled collider takes no hits, so the marker cannot catch the touches it marks.
  go->AddComponent<engine::BoxCollider>()->SetEnabled(false);
  // Parent and layer are chosen only here; later reads return the same marker unchanged.
  if (engine::UICamera* cam = FirstCamera()) {
    go->transform()->SetParent(cam->transform(), false);
    go->layer = cam->gameObject()->layer;
  }
  go->transform()->localScale = {10, 10, 10};
  auto material = std::make_shared<engine::Material>(
      ShaderManager::instance()->LoadShader("Unlit/Transparent Color", "Unlit/Transparent Color"));
  // Higher queues draw later, which puts the marker over whatever uses a queue below 4500.
  material->renderQueue = 4500;
  material->SetColor(engine::Shader::PropertyToID("_Color"), color);
  go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

void MoveTo(engine::GameObject* marker, engine::Vector2 screenPos) {
  engine::UICamera* cam = FirstCamera();
  if (!marker || !cam) return;
  // The point is computed in the camera's local space, which fits localPosition because the marker
  // is the camera's child.
  engine::Vector3 local;
  UITools::ScreenPointToLocalPointInTransform(cam->transform(), screenPos, cam->cachedCamera(), local);
  marker->transform()->localPosition = local;
}
}  // namespace

engine::GameObject* UIClickPos::obj() {
  if (!gRelease) gRelease = MakeMarker(engine::Color(0, 0, 1, 1));
  return gRelease.get();
}

engine::GameObject* UIClickPos::obj2() {
  if (!gPress) gPress = MakeMarker(engine::Color(1, 0, 0, 1));
  return gPress.get();
}

void UIClickPos::Install() {
  engine::UICamera::onPressHook = [](engine::Vector2 p) {
    if (SHOW_CLICK_POS) MoveTo(obj2(), p);
  };
  engine::UICamera::onReleaseHook = [](engine::Vector2 p) {
    if (SHOW_CLICK_POS) MoveTo(obj(), p);
  };
}

void UIClickPos::ResetForTest() {
  SHOW_CLICK_POS = false;
  gRelease.reset();
  gPress.reset();
}
