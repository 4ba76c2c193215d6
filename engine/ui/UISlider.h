#pragma once
// The toolkit's slider: a progress bar whose value the user drags (headless: set by the caller).
#include "engine/ui/UIProgressBar.h"

namespace engine {

class UISlider : public UIProgressBar {};

}  // namespace engine
