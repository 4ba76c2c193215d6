/*
 * Checks that a critical hero hit adds the gem's damage to the main hit, and that a hit which
 * already kills adds nothing. The fixture loads the rows, names gem row 1 and only then
 * initialises the gem controller; two helpers build the hero and the monster, and both tests send
 * one hit through the damage logic and read the hit points back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/config/CharacterPropsId.h"
#include "battle/DamageLogic.h"
#include "battle/GemEffectController.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/field/BattleFieldCSData.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

using Id = CharacterPropsId;

class HeroCritBonusTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // Gem 16: after a critical hit, 5 % of the monster's maximum hit points, capped at 200 % of attack.
    Lua(R"(
      DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 } }
      DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = {} } } }
      DB.gemEffectCfg = { [1] = { effect_type = 16, param_key = 0, param_key1 = 0, param_value1 = 5,
                                  param_key2 = 0, param_value2 = 200, desc = "" } }
    )");
    BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{1});
    field->gemEffectController->Init();
    field->damageLogic = std::make_unique<DamageLogic>();
  }
  void TearDown() override {
    // The ids sit in a singleton and not in the fixture, so they are emptied here; otherwise gem
    // row 1 would stay set for later tests in the same process.
    BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{});
    ActorTest::TearDown();
  }
  HeroCharacter* Hero() {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = 11;
    info->id = 1;
    info->SetValue(Id::Id, 1);
    info->SetValue(Id::Hp, 1.0);
    info->SetValue(Id::ModelId, 2);
    info->SetValue(Id::Attack, 100.0);
    info->SetValue(Id::CritRatio, 1000.0);  // every hit critical
    info->SetValue(Id::CritDamage, 150.0);
    HeroCharacter* hero = field->characterManager->CreateHeroCharacter(info);
    field->heroCharacters[0] = hero;
    return hero;
  }
  MonsterCharacter* Monster(double hp, double maxHp) {
    MonsterCharacter* m = SpawnMonster(501, {0, 200, 0}, hp);
    // Kept apart from the current hit points so that a monster can start at 100 of 1000, where the
    // main hit kills but 5 % of the maximum is still 50.
    m->info->SetValue(Id::MaxHpFinal, maxHp);
    field->monsterBirthLogic->OnMonsterBirth(m);
    return m;
  }
};

TEST_F(HeroCritBonusTest, ACriticalHitAddsTheGemDamage) {
  HeroCharacter* hero = Hero();
  MonsterCharacter* m = Monster(1000, 1000);
  field->damageLogic->OnHandlerHeroAttackDamage(hero, m, 100, 0);
  // 100 x 1.5 = 150, then 5 % of 1000 = 50 (under the cap of 200).
  EXPECT_DOUBLE_EQ(m->info->GetValueDouble(Id::Hp), 1000 - 150 - 50);
}

TEST_F(HeroCritBonusTest, ACriticalKillIsHandledOnceWithoutExtraDamage) {
  HeroCharacter* hero = Hero();
  MonsterCharacter* m = Monster(100, 1000);
  field->damageLogic->OnHandlerHeroAttackDamage(hero, m, 100, 0);
  EXPECT_TRUE(m->isDead());
  EXPECT_EQ(field->monsterBirthLogic->monsterDeadCount, 1);
  // The result of -50 is not clamped to 0; gem damage on top would make it -100.
  EXPECT_DOUBLE_EQ(m->info->GetValueDouble(Id::Hp), 100 - 150);  // the main hit only
}

}  // namespace
