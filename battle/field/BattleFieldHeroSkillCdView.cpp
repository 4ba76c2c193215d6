/*
 * Turns the time since the last release into a gauge value: a cool-down of 4 released at 10 shows
 * 0.25 at time 11.
 */
#include "battle/field/BattleFieldHeroSkillCdView.h"

#include "battle/FightTickUtils.h"
#include "battle/field/BattleFieldManager.h"

void BattleFieldHeroSkillCdView::FightUpdate() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->fightTickUtils) return;
  // Without a cool-down the gauge is full (not 0/0).
  float x = _cd > 0 ? (field->fightTickUtils->curTime - _lastReleaseTime) / _cd : 1.0f;
  if (cdProgress) cdProgress->SetValue(x);
  if (lightNode) lightNode->SetActive(x < 1);
}
