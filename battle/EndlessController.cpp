/*
 * Takes the starting wave from the battle input and, in endless battles only, hands added effects
 * to the develop effects while keeping their ids.
 */
#include "battle/EndlessController.h"

#include "battle/config/BattleConstants.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/BaseEffectConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/RaidTypeEnum.h"

void EndlessController::Init() {
  beginWaveIndex = BattleFieldCSData::ins()->waveIndex;
  effectIds.clear();
}

void EndlessController::AddEffect(int32_t effectId) {
  if (BattleFieldCSData::ins()->raidType != RaidTypeEnum::Endless) return;
  BattleFieldManager* field = BattleFieldManager::ins;
  DevelopEffectMgr* develop = field ? field->developEffectMgr.get() : nullptr;
  if (!develop) return;
  // Stored only after both checks, so an effect refused for its mode leaves no id behind.
  effectIds.push_back(effectId);
  develop->AddDevelopEffect(
      &BaseEffectConfig::GetBaseEffectItemConfig(DevelopEffectMgr::endlessEffectTableName, effectId));
  // Comes after the row is added so that this trigger can already take it into account.
  develop->CheckEffect(SkillTriggerType::ActiveSkill);
}
