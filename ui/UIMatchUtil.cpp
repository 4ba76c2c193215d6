/*
 * Chooses the fit from the screen's height-to-width ratio, at creation and on each resize. Safe
 * areas and anchors are updated last, so that they work from the new scaling.
 */
#include "ui/UIMatchUtil.h"

#include <cmath>

#include "engine/runtime/Application.h"
#include "engine/ui/UIRoot.h"
#include "ui/UIAnchorAutoUpdate.h"
#include "ui/UISafeArea.h"

using namespace engine;

void UIMatchUtil::Awake() {
  Apply();
  Screen::onResize().Add(this, [this] { Apply(); });
}

void UIMatchUtil::Apply() {
  if (auto* root = GetComponent<UIRoot>()) {
    root->scalingStyle = UIRoot::Scaling::Constrained;
    const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
    // With the default 1.7, a 720x1280 screen (1.78) fits the width and a 1536x2048 one (1.33)
    // fits the height.
    if (screenH / screenW >= baseHeightThreshold) {
      root->fitWidth = true;
      root->fitHeight = false;
      root->manualHeight = height;
      if (mask) mask->SetActive(false);
    } else {
      root->fitWidth = false;
      root->fitHeight = true;
      root->manualWidth = width;
      if (mask) mask->SetActive(true);
      const int active = root->activeHeight();
      const float interfaceWidth = std::ceil(static_cast<float>(active) / screenH * screenW);
      // Half the width beyond 720, plus 5 units: an active height of 1280 on a 1536x2048 screen
      // gives a width of 960 and bars of 125.
      const int bar = static_cast<int>(std::ceil((interfaceWidth - 720) * 0.5f + 5));
      for (UIWidget* m : {leftMask.get(), rightMask.get()}) {
        if (!m) continue;
        m->width = bar;
        m->height = active;
      }
    }
  }
  UISafeArea::UpdateAll();
  UIAnchorAutoUpdate::UpdateAll();
}
