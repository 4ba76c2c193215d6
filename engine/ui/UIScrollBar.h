#pragma once
// The toolkit's scroll bar: a value from 0 to 1 (the scrolled share) and a handle size from 0 to 1
// (the visible share), both kept as numbers. SetValue runs the change list with `current` set.
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventDelegate.h"

namespace engine {

class UIScrollBar : public Component {
 public:
  float value = 0;
  float barSize = 1;
  std::vector<EventDelegate> onChange;
  static inline Current<UIScrollBar> current;

  // Clamps to 0..1; runs the change list when the value changed.
  void SetValue(float v);
};

}  // namespace engine
