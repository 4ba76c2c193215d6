#pragma once
// The monster-wave banner: sound 17 and effect 100000027, closed 1.5 s later.
#include "battle/field/BattleFieldBannerWindow.h"

class BattleFieldMonsterTipEffectUI : public UIWindow {
 public:
  engine::Ref<UIEffectWidget> effectWidget;
  void Show(const std::any& data) override;
};
