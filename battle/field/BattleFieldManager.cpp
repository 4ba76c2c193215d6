#include "battle/field/BattleFieldManager.h"

#include "battle/CharacterInfoLogic.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/TalentController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/bonus/RaidFeatureManager.h"

BattleFieldManager::BattleFieldManager() { ins = this; }

BattleFieldManager::~BattleFieldManager() {
  if (ins == this) ins = nullptr;
}

void BattleFieldManager::OnDestroy() {
  if (ins == this) ins = nullptr;
}

void BattleFieldManager::InitLogic() {
  monsterBirthLogic = std::make_unique<MonsterBirthLogic>();
  characterInfoLogic = std::make_unique<CharacterInfoLogic>();
  characterInfoLogic->Init();
  fightTickUtils = std::make_unique<FightTickUtils>();
  fetterInfo = std::make_unique<FetterInfo>();
  talentController = std::make_unique<TalentController>();
  talentController->Init();
  featureManager = std::make_unique<RaidFeatureManager>();
  featureManager->Init();
  gemEffectController = std::make_unique<GemEffectController>();
  gemEffectController->Init();
  developEffectMgr = std::make_unique<DevelopEffectMgr>();
  developEffectMgr->Init();
  monsterBirthLogic->Init();
}
