/*
 * Counts cells in p and lines in l, and negates both offsets. With a horizontal arrangement,
 * cellWidth 100 and maxPerLine 3, the fifth placed child has p 1 and l 1, so its x is -100.
 */
#include "ui/UIGridRight.h"

void UIGridRight::ResetPosition(const std::vector<engine::Transform*>& list) {
  repositionNow = false;
  int p = 0, l = 0;
  for (engine::Transform* t : list) {
    // A skipped child uses up no cell, so no gap appears.
    if (t->gameObject()->name.size() >= 30) continue;
    float z = t->localPosition.z;
    if (arrangement == Arrangement::Horizontal)
      t->localPosition = {-cellWidth * p, -cellHeight * l, z};
    else
      t->localPosition = {-cellWidth * l, -cellHeight * p, z};
    ++p;
    if (maxPerLine > 0 && p >= maxPerLine) {
      p = 0;
      ++l;
    }
  }
}
