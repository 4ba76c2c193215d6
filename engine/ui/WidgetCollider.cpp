// Colliders sized to widgets, the toolkit's click targets.
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// Returns null without a widget; an existing box is reused and resized.
BoxCollider* UIToolkit::AddWidgetCollider(GameObject* go) {
  if (!go || !go->GetComponent<UIWidget>()) return nullptr;
  BoxCollider* box = go->GetOrAddComponent<BoxCollider>();
  UpdateWidgetCollider(go);
  return box;
}

// Copies the widget's numbers once, so call it again after its size or pivot changes.
void UIToolkit::UpdateWidgetCollider(GameObject* go) {
  if (!go) return;
  UIWidget* w = go->GetComponent<UIWidget>();
  BoxCollider* box = go->GetComponent<BoxCollider>();
  if (!w || !box) return;
  Vector2 p = w->pivotOffset();
  float width = static_cast<float>(w->width), height = static_cast<float>(w->height);
  // A 100 x 40 widget with pivot TopLeft (0, 1) gets its centre at (50, -20).
  box->center = Vector3((0.5f - p.x) * width, (0.5f - p.y) * height, 0);
  box->size = Vector3(width, height, 0);
}

}  // namespace engine
