#pragma once
// A monster's skeletal avatar, on the "Avatar" child of the monster: the model with its skeleton
// player, the hit colour flash and the render-queue sorter of its material. Only PauseAction
// (the monster's answer to "FightPause") freezes it: while the scripts hold the battle's isPause,
// a death animation still plays on and its end can still finish (and win) the battle.
#include <cstdint>

#include "battle/actors/AvatarControllerBase.h"
#include "effects/SpineColorHelp.h"
#include "effects/UIMonsterSort.h"

class MonsterAvatarController : public AvatarControllerBase {
 public:
  engine::Ref<UIMonsterSort> monsterSort;

  int32_t renderQ() const { return _renderQ; }
  // Stores it; with a sorter, applies it.
  void SetRenderQ(int32_t value);
  // The flash back to normal and stopped (when there is one).
  void ResetColor();
  // Starts the flash (when there is one).
  void PlayBeAttackedEffect();
  SpineColorHelp* colorHelp() const { return _colorHelp.get(); }

 protected:
  void OnLoadCompleted() override;

 private:
  engine::Ref<SpineColorHelp> _colorHelp;
  int32_t _renderQ = 0;
};
