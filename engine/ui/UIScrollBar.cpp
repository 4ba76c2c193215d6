/*
 * Clamps and stores the scrolled share before running the listeners, so a handler reads the new
 * value.
 */
#include "engine/ui/UIScrollBar.h"

#include <cmath>

namespace engine {

void UIScrollBar::SetValue(float v) {
  if (std::isnan(v)) v = 0;
  float clamped = v < 0 ? 0 : v > 1 ? 1 : v;
  if (clamped == value) return;
  value = clamped;
  CurrentScope<UIScrollBar> scope(current, this);
  EventDelegate::Execute(onChange);
}

}  // namespace engine
