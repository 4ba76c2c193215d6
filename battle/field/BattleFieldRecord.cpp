/*
 * Raises the recorded wall maximum at a wave's start, while a battle field exists.
 */
#include "battle/field/BattleFieldRecord.h"

#include "battle/field/BattleFieldManager.h"

void BattleFieldRecord::OnWaveStart() {
  if (BattleFieldManager* field = BattleFieldManager::ins) KeepLargest(wallMaxHp, field->GetWallMaxHp());
}
