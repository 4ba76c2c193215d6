#include "engine/ui/UIPanel.h"

#include <algorithm>

namespace engine {

std::vector<UIPanel*>& UIPanel::list() {
  static std::vector<UIPanel*> panels;
  return panels;
}

int UIPanel::CompareFunc(const UIPanel* a, const UIPanel* b) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  if (a->depth != b->depth) return a->depth < b->depth ? -1 : 1;
  return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

void UIPanel::SortPanels() {
  auto& l = list();
  std::stable_sort(l.begin(), l.end(), [](const UIPanel* a, const UIPanel* b) { return CompareFunc(a, b) < 0; });
}

void UIPanel::OnEnable() {
  auto& l = list();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void UIPanel::OnDisable() {
  auto& l = list();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

}  // namespace engine
