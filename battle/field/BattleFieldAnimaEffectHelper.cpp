/*
 * Activates the object first, then restarts the state if an animator exists.
 */
#include "battle/field/BattleFieldAnimaEffectHelper.h"

void BattleFieldAnimaEffectHelper::Play(const std::string& stateName) {
  gameObject()->SetActive(true);
  if (animator) animator->Play(stateName, 0, 0);
}
