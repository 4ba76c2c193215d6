#pragma once
// The toolkit's scroll bar: a value from 0 to 1 (the scrolled share) and a handle size from 0 to 1
// (the visible share), both kept as numbers.
#include "engine/scene/GameObject.h"

namespace engine {

class UIScrollBar : public Component {
 public:
  float value = 0;
  float barSize = 1;
};

}  // namespace engine
