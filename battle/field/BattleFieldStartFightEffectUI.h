#pragma once
// The start banner: sound 16 and effect 100000024, closed 1.5 s later.
#include "battle/field/BattleFieldBannerWindow.h"

class BattleFieldStartFightEffectUI : public UIWindow {
 public:
  engine::Ref<UIEffectWidget> effectWidget;
  void Show(const std::any& data) override;
};
