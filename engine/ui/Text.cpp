/*
 * A click sends method to target, or to the button's own object.
 */
#include "engine/ui/Text.h"

namespace engine {

void Button::Click() {
  if (!isActiveAndEnabled() || method.empty()) return;
  GameObject* to = target ? target.get() : gameObject();
  to->SendMessage(method);
}

}  // namespace engine
