#pragma once
// The toolkit's button colour: the base of buttons, whose enabled flag says whether its object
// takes clicks.
#include "engine/scene/GameObject.h"

namespace engine {

class UIButtonColor : public Component {
 public:
  virtual bool isEnabled() const { return enabled(); }
  virtual void SetIsEnabled(bool value) { SetEnabled(value); }
};

}  // namespace engine
