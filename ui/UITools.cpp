#include "ui/UITools.h"

#include "engine/assets/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Camera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIToolkit.h"

void UITools::SetParent(engine::GameObject* child, engine::GameObject* parent, bool reset) {
  if (!child) return;
  if (parent) child->layer = parent->layer;
  engine::Transform* t = child->transform();
  t->SetParent(parent ? parent->transform() : nullptr, false);
  if (reset) t->ResetLocal();
}

void UITools::ChangeAllLayer(engine::Transform* transform, int layer) {
  if (transform) transform->gameObject()->SetLayerRecursively(layer);
}

void UITools::SetAllLayer(engine::Transform* transform, int layer) {
  if (transform) transform->gameObject()->SetLayerRecursively(layer);
}

void UITools::ChangeDepth(engine::Transform* transform, int depth) {
  if (!transform) return;
  std::vector<engine::UIPanel*> panels = transform->GetComponentsInChildren<engine::UIPanel>(true);
  if (panels.empty()) return;
  const int reference = panels.front()->depth;
  for (engine::UIPanel* p : panels) ChangeUIPanelDepth(p, depth + (p->depth - reference));
  engine::UIPanel::SortPanels();
}

void UITools::ChangeUIPanelDepth(engine::UIPanel* panel, int depth) {
  if (!panel) return;
  panel->renderQueue = engine::UIPanel::RenderQueue::StartAt;
  panel->startingRenderQueue = depth;
  panel->depth = depth;
}

engine::GameObject* UITools::LoadWinMask(engine::GameObject* parent) {
  std::shared_ptr<engine::Template> tmpl = engine::Resources::LoadTemplate("UI/UIMask");
  if (!tmpl) {
    engine::Debug::LogError("UITools.LoadWinMask: the resource UI/UIMask is missing");
    return nullptr;
  }
  return engine::UIToolkit::AddChild(parent, *tmpl);
}

void UITools::ResetTrueShader(engine::GameObject*) {}

bool UITools::ScreenPointToLocalPointInTransform(engine::Transform* trans, engine::Vector2 screenPoint,
                                                 engine::Camera* camera, engine::Vector3& localPoint) {
  localPoint = engine::Vector3::zero();
  if (!trans || !camera) return false;
  engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  engine::Plane plane(trans->rotation() * engine::Vector3::back(), trans->position());
  float enter = 0;
  if (!plane.Raycast(ray, enter)) return false;
  localPoint = trans->InverseTransformPoint(ray.GetPoint(enter));
  return true;
}
