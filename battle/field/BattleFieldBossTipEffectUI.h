#pragma once
// The boss banner (data: the boss's monster type id): sound 18, the boss or elite effect with the
// boss's fight icon painted into its "AN/Pos/Image", closed 1.5 s later; then the boss card opens
// the first time this boss base is met on the device.
#include <cstdint>

#include "battle/field/BattleFieldBannerWindow.h"

class BattleFieldBossTipEffectUI : public UIWindow {
 public:
  engine::Ref<UIEffectWidget> effectWidget;
  void Show(const std::any& data) override;
  static void ShowMonsterInfoUI(int32_t bossId, int32_t bossBaseId);

 private:
  void OnEffectLoaded(int32_t bossId);
};
