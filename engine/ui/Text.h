#pragma once
// The engine's own interface pieces beside the toolkit: a text element with a font size, and a
// button that sends a message by name to an object when clicked. The toolkit's ignore-all-input
// flag does not reach them, so windows built from them stay usable while it is on.
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;
};

class Button : public Component {
 public:
  // The object whose components receive `method` (none: this button's object).
  Ref<GameObject> target;
  std::string method;
  // What a click on the button does.
  void Click();
};

}  // namespace engine
