/*
 * Stores the clamped fill share and resizes the foreground widget before the listeners run, so a
 * handler already sees the new width.
 */
#include "engine/ui/UIProgressBar.h"

#include <cmath>

namespace engine {

void UIProgressBar::SetValue(float v) {
  // NaN would pass both comparisons of the clamp below and be stored.
  if (std::isnan(v)) v = 0;
  float clamped = v < 0 ? 0 : v > 1 ? 1 : v;
  if (clamped == value_) return;
  value_ = clamped;
  ForceUpdate();
  CurrentScope<UIProgressBar> scope(current, this);
  EventDelegate::Execute(onChange);
}

void UIProgressBar::ForceUpdate() {
  if (UIWidget* w = foregroundWidget.get())
    w->width = static_cast<int>(std::lround(static_cast<double>(value_) * fullWidth));
}

}  // namespace engine
