#pragma once
// A grid laid out from the right: cells go toward negative x (and down a line), skipping children
// whose names are 30 characters or longer.
#include "engine/ui/UIGrid.h"

class UIGridRight : public engine::UIGrid {
 protected:
  void ResetPosition(const std::vector<engine::Transform*>& list) override;
};
