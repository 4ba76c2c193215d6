#pragma once
// The toolkit's progress bar: a value from 0 to 1 (clamped) shown by its foreground widget, whose
// width follows the value; a change of value runs the change list with `current` set to the bar.
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UIProgressBar : public Component {
 public:
  // The widget that shows the filled part (optional); its width is value x fullWidth.
  Ref<UIWidget> foregroundWidget;
  int fullWidth = 0;
  std::vector<EventDelegate> onChange;
  // The bar whose change list is running (null otherwise).
  static inline Current<UIProgressBar> current;

  float value() const { return value_; }
  // Clamps to 0..1; runs the change list when the value changed.
  void SetValue(float v);
  // Applies the value to the foreground widget now.
  void ForceUpdate();

 private:
  float value_ = 1;
};

}  // namespace engine
