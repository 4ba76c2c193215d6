/*
 * Keeps a shared list of its instances so that UpdateAll can refit each of them, while foceUpdate
 * carries a pending refit from one frame to the next.
 */
#include "ui/UISafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Application.h"
#include "ui/UITools.h"

using namespace engine;

void UISafeArea::Awake() {
  list.push_back(this);
  foceUpdate = true;
  UpdateArea();
}

void UISafeArea::Update() {
  if (foceUpdate) UpdateArea();
}

void UISafeArea::OnDestroy() { list.erase(std::remove(list.begin(), list.end(), this), list.end()); }

void UISafeArea::UpdateArea() {
  if (!widget) widget = Ref<UIWidget>(GetComponent<UIWidget>());
  if (!root && !UIRoot::list().empty()) root = Ref<UIRoot>(UIRoot::list().front());
  if (!root) return;
  // Cleared only once a root is known, so the early return above leaves the flag set and Update
  // tries again.
  foceUpdate = false;
  Rect r = UITools::GetSafeRect(root.get(), true);
  if (widget) {
    widget->width = static_cast<int>(r.width);
    widget->height = static_cast<int>(r.height);
  }
  float a = root->pixelSizeAdjustment();
  float below = a * static_cast<float>(Screen::height()) - (r.y + r.height);
  // Half the difference of the two bands moves the widget: 100 above and 40 below give -30, and
  // floor keeps the result whole.
  transform()->localPosition = {0, std::floor(-0.5f * (r.y - below)), 0};
}

void UISafeArea::FoceUpdate() {
  foceUpdate = true;
  UpdateArea();
}

void UISafeArea::UpdateAll() {
  std::vector<UISafeArea*> copy = list;
  for (UISafeArea* a : copy) a->FoceUpdate();
}
