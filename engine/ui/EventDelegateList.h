#pragma once
// A handle to a component's callback list (a button's click list, a tween's finished list) that
// turns empty when its component is destroyed; the form in which the scripts hold such lists.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventDelegate.h"

namespace engine {

struct EventDelegateList {
  Ref<Component> owner;
  std::vector<EventDelegate>* list = nullptr;

  EventDelegateList() = default;
  EventDelegateList(Component* c, std::vector<EventDelegate>* l) : owner(c), list(l) {}
  // The list, or null once the owner is destroyed.
  std::vector<EventDelegate>* get() const { return owner ? list : nullptr; }
};

}  // namespace engine
