/*
 * Moves object trees between layers, parents and depths, and answers small geometry and naming
 * queries. ChangeAllLayer and SetAllLayerCheck both lead to SetAllLayer, and the local point query
 * converts the hit of the world point query. ChangeDepth collects the panels below a node, lets
 * ChangeUIPanelDepth write depth and render queue together, and keeps the global panel list
 * swapped out until the new depths are in. CollectPanelVertsError groups widgets by the path that
 * GetWidgetName builds.
 */
#include "ui/UITools.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/assets/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"

std::array<engine::Vector3, 4> UITools::GetScreenSides(engine::GameObject* go) {
  std::array<engine::Vector3, 4> out{};
  if (!go) return out;
  engine::UICamera* ui = engine::UICamera::FindCameraForLayer(go->layer);
  engine::Camera* cam = ui ? ui->cachedCamera() : nullptr;
  if (cam) cam->GetSides(go->transform(), out.data());
  return out;
}

void UITools::SetParent(engine::GameObject* child, engine::GameObject* parent, bool reset) {
  if (!child) return;
  if (parent) child->layer = parent->layer;
  engine::Transform* t = child->transform();
  // Without a parent the child is detached and keeps its layer.
  t->SetParent(parent ? parent->transform() : nullptr, false);
  if (reset) t->ResetLocal();
}

void UITools::ChangeAllLayer(engine::Transform* transform, int layer) { SetAllLayer(transform, layer); }

void UITools::SetAllLayer(engine::Transform* transform, int layer) {
  if (transform) transform->gameObject()->SetLayerRecursively(layer);
}

void UITools::SetAllLayerCheck(engine::Transform* transform, int layer) {
  if (transform && transform->gameObject()->layer != layer) SetAllLayer(transform, layer);
}

void UITools::ChangeDepth(engine::Transform* transform, int depth) {
  if (!transform) return;
  // The scratch lists are this call's own: what the scripts left in them is not used.
  const std::vector<engine::UIPanel*> panels = transform->GetComponentsInChildren<engine::UIPanel>(true);
  zeroList.clear();
  helpList.clear();
  if (panels.empty()) return;
  // The depth changes below must not re-sort the global list each time.
  std::vector<engine::UIPanel*> swapped;
  std::swap(engine::UIPanel::list(), swapped);
  // The first panel found lands exactly on depth and the others keep their distance: depths 5, 7
  // and 6 moved to 100 become 100, 102 and 101.
  const int base = panels.front()->depth;
  for (engine::UIPanel* p : panels) ChangeUIPanelDepth(p, depth + p->depth - base);
  std::swap(engine::UIPanel::list(), swapped);
  // Panels enabled meanwhile went into the swapped-in list: keep them.
  for (engine::UIPanel* p : swapped)
    if (std::find(engine::UIPanel::list().begin(), engine::UIPanel::list().end(), p) == engine::UIPanel::list().end())
      engine::UIPanel::list().push_back(p);
  engine::UIPanel::SortPanels();
}

void UITools::ChangeUIPanelDepth(engine::UIPanel* panel, int depth) {
  if (!panel) return;
  // Queue start and depth share one number, so a panel with a greater depth also starts at a later
  // queue.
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

namespace {
std::string FloatText(float v) {
  char buf[32];
  // Without a format argument to_chars writes the shortest text that reads back as the same float,
  // such as 0.1, and adds no terminator, hence the use of the end pointer.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string UITools::Vector3ToString(engine::Vector3 v) {
  return FloatText(v.x) + "," + FloatText(v.y) + "," + FloatText(v.z);
}

void UITools::ResetTrueShader(engine::GameObject*) {}

bool UITools::ScreenPointToWorldPointInTransform(engine::Transform* trans, engine::Vector2 screenPoint,
                                                 engine::Camera* camera, engine::Vector3& worldPoint) {
  worldPoint = engine::Vector3::zero();
  if (!trans || !camera) return false;
  engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  engine::Plane plane(trans->rotation() * engine::Vector3::back(), trans->position());
  float enter = 0;
  if (!plane.Raycast(ray, enter)) return false;
  // A miss returns before this, leaving the zero written at the start.
  worldPoint = ray.GetPoint(enter);
  return true;
}

bool UITools::ScreenPointToLocalPointInTransform(engine::Transform* trans, engine::Vector2 screenPoint,
                                                 engine::Camera* camera, engine::Vector3& localPoint) {
  engine::Vector3 world;
  localPoint = engine::Vector3::zero();
  if (!ScreenPointToWorldPointInTransform(trans, screenPoint, camera, world)) return false;
  localPoint = trans->InverseTransformPoint(world);
  return true;
}

void UITools::SortMatsRenderQ(std::vector<engine::MaterialPtr>& materials, int startRenderQ, bool needSort) {
  if (needSort)
    std::sort(materials.begin(), materials.end(), [](const engine::MaterialPtr& a, const engine::MaterialPtr& b) {
      return a->renderQueue < b->renderQueue;
    });
  // Starting at 3000, queues 2000, 2000, 2005 become 3000, 3000, 3001. Only neighbours are
  // compared, so without sorting 2000, 2005, 2000 takes three numbers.
  int counter = startRenderQ;
  int previous = 0;
  for (auto& m : materials) {
    if (!m) continue;
    // Read before it is overwritten, since the next material is compared with the old queue.
    int before = m->renderQueue;
    if (previous != 0 && before != previous) ++counter;
    previous = before;
    m->renderQueue = counter;
  }
}

void UITools::CollectPanelVertsError(engine::UIPanel* panel) {
  if (!panel) return;
  std::map<std::string, int> counts;
  std::vector<std::string> order;
  // counts holds the totals, and order keeps each path at its first appearance, because the map
  // alone would list them sorted by text.
  for (engine::UIWidget* w : panel->GetComponentsInChildren<engine::UIWidget>()) {
    std::string path = GetWidgetName(panel, w);
    if (counts[path]++ == 0) order.push_back(path);
  }
  std::string text = "UIPanel widgets by path: " + panel->gameObject()->name;
  for (const auto& p : order) text += "\n" + p + " : " + std::to_string(counts[p]);
  engine::Debug::Log(text);
}

std::string UITools::GetWidgetName(engine::UIPanel* panel, engine::UIWidget* widget) {
  if (!widget) return {};
  std::vector<std::string> names;
  const engine::Transform* stop = panel ? panel->transform() : nullptr;
  // With a null panel stop is null too, and the walk ends at the top instead.
  for (const engine::Transform* t = widget->transform(); t; t = t->parent()) {
    names.push_back(t->gameObject()->name);
    if (t == stop) break;
  }
  std::string out;
  // The names were gathered from the widget upwards, so they are joined in reverse.
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
  return out;
}
