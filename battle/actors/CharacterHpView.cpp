/*
 * Turns hit points into the fill share of a progress bar, and does nothing without a bar.
 */
#include "battle/actors/CharacterHpView.h"

#include <cmath>

void CharacterHpView::Init() {
  if (hpProgressBar) hpProgressBar->SetValue(1);
}

void CharacterHpView::ShowHpProgress(int32_t hp, int32_t maxHp) {
  if (!hpProgressBar) return;
  float v = static_cast<float>(hp) / static_cast<float>(maxHp);
  if (std::isnan(v)) v = 0;
  hpProgressBar->SetValue(v);
}
