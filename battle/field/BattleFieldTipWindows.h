#pragma once
// The windows the battle opens by name: the start banner, the monster and boss banners and the
// boss card.
#include "battle/field/BattleFieldBossInfoUI.h"
#include "battle/field/BattleFieldBossTipEffectUI.h"
#include "battle/field/BattleFieldMonsterTipEffectUI.h"
#include "battle/field/BattleFieldStartFightEffectUI.h"
