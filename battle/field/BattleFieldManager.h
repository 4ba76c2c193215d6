#pragma once
// The running battle field (at most one): the battle's services and the state the battle rules
// read. Set as ins while the component lives.
#include <array>
#include <cstdint>
#include <memory>

#include "battle/BaseProps.h"
#include "battle/field/BattleFieldPropsManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class CharacterInfoLogic;
class DevelopEffectMgr;
class FetterInfo;
class FightTickUtils;
class GemEffectController;
class HeroCharacter;
class MonsterBirthLogic;
class RaidFeatureManager;
class TalentController;

class BattleFieldManager : public engine::Component {
 public:
  static inline BattleFieldManager* ins = nullptr;

  BattleFieldManager();
  ~BattleFieldManager() override;
  void OnDestroy() override;

  // Creates the services in the battle start's order.
  void InitLogic();

  std::unique_ptr<MonsterBirthLogic> monsterBirthLogic;
  std::unique_ptr<CharacterInfoLogic> characterInfoLogic;
  std::unique_ptr<FightTickUtils> fightTickUtils;
  std::unique_ptr<FetterInfo> fetterInfo;
  std::unique_ptr<TalentController> talentController;
  std::unique_ptr<RaidFeatureManager> featureManager;
  std::unique_ptr<GemEffectController> gemEffectController;
  std::unique_ptr<DevelopEffectMgr> developEffectMgr;

  std::array<engine::Ref<HeroCharacter>, 6> heroCharacters;  // by slot; empty slots none
  BattleFieldPropsManager globalHeroProps;
  BattleFieldPropsManager globalMonsterProps;
  BaseProps globalWallProps;
  int32_t waveIndex = -1;  // the last started wave, -1 before the first

  int32_t curWave() const { return waveIndex + 1; }
};
