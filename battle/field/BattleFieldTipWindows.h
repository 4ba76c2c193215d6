#pragma once
// The windows the battle opens by name: the start banner, the monster and boss banners and the
// boss information. Each is a pop-up window that shows nothing yet.
#include "core/window/UIWindow.h"

class BattleFieldStartFightEffectUI : public UIWindow {};
class BattleFieldMonsterTipEffectUI : public UIWindow {};
class BattleFieldBossTipEffectUI : public UIWindow {};
class BattleFieldBossInfoUI : public UIWindow {};
