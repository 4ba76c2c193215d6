/*
 * Works out how many interface units the screen's height stands for, then derives the pixel ratio
 * and the visible rectangle from that. Enabling a root appends it to one shared list and disabling
 * removes it, so the list holds raw pointers to enabled roots only.
 */
#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>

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
  // The width is fixed and the height follows the screen's shape: a manualWidth of 1280 on a 1024
  // x 768 screen gives 1280 / 1.333 = 960.
  if (fitWidth && !fitHeight && Screen::height() > 0 && manualWidth > 0) {
    double aspect = static_cast<double>(Screen::width()) / Screen::height();
    return static_cast<int>(std::lround(manualWidth / aspect));
  }
  return manualHeight;
}

float UIRoot::pixelSizeAdjustment() const {
  // The floor of 2 keeps the divisions below away from a zero height.
  int h = std::max(2, Screen::height());
  if (scalingStyle == Scaling::Constrained) return static_cast<float>(activeHeight()) / h;
  if (h < minimumHeight) return static_cast<float>(minimumHeight) / h;
  if (h > maximumHeight) return static_cast<float>(maximumHeight) / h;
  return 1;
}

std::array<Vector3, 4> UIRoot::worldCorners() const {
  float h = static_cast<float>(activeHeight());
  // A 1920 x 1080 screen with an active height of 720 gives a width of 1280, so x runs from -640
  // to 640.
  float w = Screen::height() > 0
                ? std::ceil(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) * h)
                : 0;
  float x = w * 0.5f, y = h * 0.5f;
  const Transform* t = transform();
  return {t->TransformPoint({-x, -y, 0}), t->TransformPoint({-x, y, 0}), t->TransformPoint({x, y, 0}),
          t->TransformPoint({x, -y, 0})};
}

const std::vector<UIRoot*>& UIRoot::list() { return roots(); }

UIRoot* UIRoot::FindRootOf(const GameObject* obj) { return obj ? obj->GetComponentInParent<UIRoot>(true) : nullptr; }

void UIRoot::OnEnable() { roots().push_back(this); }

void UIRoot::OnDisable() {
  auto& r = roots();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
