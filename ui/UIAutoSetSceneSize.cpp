/*
 * Sizes the widget on its object from the screen's aspect ratio and the root's active height, once
 * on Awake or whenever Execute is called.
 */
#include "ui/UIAutoSetSceneSize.h"

#include <algorithm>

#include "core/base/GameVars.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

void UIAutoSetSceneSize::Execute() {
  engine::UIWidget* w = GetComponent<engine::UIWidget>();
  engine::UIRoot* root = GameVars::uiRoot.get();
  if (!w || !root || engine::Screen::height() <= 0) return;
  float H = static_cast<float>(root->activeHeight());
  float W = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) * H;
  if (stretch) {
    w->width = static_cast<int>(W);
    w->height = static_cast<int>(H);
    return;
  }
  if (w->width <= 0 || w->height <= 0) return;
  // The larger ratio covers both axes: for a 1280 by 640 area, padding 10 and a 640 by 640 widget,
  // 1300/640 wins, giving 1300 by 1300.
  float s = std::max((W + 2.0f * padding) / static_cast<float>(w->width), (H + 2.0f * padding) / static_cast<float>(w->height));
  int width = static_cast<int>(s * static_cast<float>(w->width));
  int height = static_cast<int>(s * static_cast<float>(w->height));
  w->width = width;
  w->height = height;
}
