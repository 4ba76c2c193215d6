#pragma once
// The hit-point bar of elite and boss monsters, on the "BattleFieldMonsterHp" template.
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIProgressBar.h"

class CharacterHpView : public engine::Component {
 public:
  engine::Ref<engine::UIProgressBar> hpProgressBar;

  // The bar full.
  void Init();
  // hp / maxHp in single precision, kept within 0..1 by the bar; 0 / 0 empties it.
  void ShowHpProgress(int32_t hp, int32_t maxHp);
};
