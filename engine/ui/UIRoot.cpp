#include "engine/ui/UIRoot.h"

#include <algorithm>

#include "engine/runtime/Application.h"

namespace engine {

namespace {
std::vector<UIRoot*>& roots() {
  static std::vector<UIRoot*> r;
  return r;
}
}  // namespace

int UIRoot::activeHeight() const {
  if (scalingStyle == Scaling::Flexible) {
    int h = Screen::height();
    return std::clamp(h, minimumHeight, maximumHeight);
  }
  if (fitWidth && !fitHeight && Screen::height() > 0 && manualWidth > 0) {
    double aspect = static_cast<double>(Screen::width()) / Screen::height();
    return static_cast<int>(std::lround(manualWidth / aspect));
  }
  return manualHeight;
}

const std::vector<UIRoot*>& UIRoot::list() { return roots(); }

UIRoot* UIRoot::FindRootOf(const GameObject* obj) { return obj ? obj->GetComponentInParent<UIRoot>(true) : nullptr; }

void UIRoot::OnEnable() { roots().push_back(this); }

void UIRoot::OnDisable() {
  auto& r = roots();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
