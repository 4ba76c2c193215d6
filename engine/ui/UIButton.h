#pragma once
// The toolkit's button: a click on its object runs its click list while it is enabled.
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/ui/EventDelegate.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIButtonColor.h"

namespace engine {

class UIButton : public UIButtonColor {
 public:
  UIButton();

  std::vector<EventDelegate> onClick;
  // The button whose click list is running (null otherwise).
  static inline Current<UIButton> current;

  bool isEnabled() const override { return isActiveAndEnabled(); }
  void SetIsEnabled(bool value) override { SetEnabled(value); }

  // Runs the click list (what a click on the object does).
  void OnClick();
};

}  // namespace engine
