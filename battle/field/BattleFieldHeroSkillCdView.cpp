#include "battle/field/BattleFieldHeroSkillCdView.h"

#include "battle/FightTickUtils.h"
#include "battle/field/BattleFieldManager.h"

void BattleFieldHeroSkillCdView::FightUpdate() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->fightTickUtils) return;
  float x = (field->fightTickUtils->curTime - _lastReleaseTime) / _cd;
  if (cdProgress) cdProgress->SetValue(x);
  if (lightNode) lightNode->SetActive(x < 1);
}
