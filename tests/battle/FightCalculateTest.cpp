/*
 * Checks the battle formulas and the creation of character infos against small config tables
 * written in Lua. The fixture fills the tables, builds a battle field and clears the shared battle
 * record; each test then puts property bags on bare actors and compares results with hand-computed
 * numbers. The formulas combine an actor's own bag with the field's global props, and some also
 * store extremes in the record, so the order of calls within a test matters. Infos come from the
 * field's own logic object, which numbers them and copies table values into their bags.
 */
#include "battle/FightCalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/config/BattleConstants.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/GemEffectController.h"
#include "battle/SkillBaseItem.h"
#include "battle/actors/BattleFieldHeroItem.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/TalentController.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/BattleFieldRecord.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

using Id = CharacterPropsId;

class FightCalculateTest : public BattleLuaTest {
 protected:
  // The config tables are written before the field's logic is initialised, and the record is
  // cleared last, so the maxima and minima a test reads come from its own calls.
  void SetUp() override {
    BattleLuaTest::SetUp();
    Lua(R"(
      DB.heroFightLevelCfg = { [1] = { attack_multi = 1.0, attack_speed_multi = 1.0 },
                               [2] = { attack_multi = 1.5, attack_speed_multi = 2 } }
      DB.heroBaseCfg = { [7] = { name = "Guan", icon = "i7", quality = 4, camp = 2, type = 3, model_id = 70 } }
      DB.heroStarLevelCfg = { [7] = { [1] = { skill_ids = { 5 }, props = { [101] = 55, [113] = 8 } },
                                      [2] = { props = { [113] = 9 } } } }
      DB.monsterBaseCfg = {
        [40] = { base_id = 4, name = "m", desc = "d", fight_icon = "f", quality = 2, model_id = 41,
                 props = { [161] = 1000, [162] = 0, [163] = 0.5, [101] = 100 } },
        [41] = { base_id = 4, name = "m", desc = "d", fight_icon = "f" } }
      DB.bulletConfig = { [9] = { model_id = 90, hit_times = 2, move_speed = 600, is_lock_rotation = 1 } }
      DB.wallCfg = { props = { [161] = 2000, [171] = 30 }, y = -300 }
      DB.heroSkillConfig = { [1] = { type = 1, cd = 10 }, [2] = { type = 2, cd = 10 } }
    )");
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
    BattleFieldRecord::ins()->ClearData();
  }
  void TearDown() override {
    // The field goes first, while the base fixture's Lua environment still exists; clearing the
    // record afterwards keeps this test's extremes out of the next one.
    engine::DestroyImmediate(fieldObject);
    BattleFieldRecord::ins()->ClearData();
    BattleLuaTest::TearDown();
  }

  // Builds an actor whose info holds just the given properties, so a property left out reads as 0
  // in the formulas. The type id has to match a row of the tables above: 7 is the hero row, and
  // Monster passes 40.
  template <class Actor, class Info>
  Actor* Make(std::initializer_list<std::pair<const int32_t, double>> props, int32_t typeId = 7) {
    auto info = std::make_shared<Info>();
    info->InitProps(std::make_shared<PropsMap>(props));
    info->typeId = typeId;
    Actor* actor = engine::GameObject::Create("actor")->AddComponent<Actor>();
    actor->info = info;  // the formulas read only the bag; a full Init builds the actor's views
    return actor;
  }
  HeroCharacter* Hero(std::initializer_list<std::pair<const int32_t, double>> props) {
    return Make<HeroCharacter, HeroCharacterInfo>(props);
  }
  MonsterCharacter* Monster(std::initializer_list<std::pair<const int32_t, double>> props) {
    return Make<MonsterCharacter, MonsterCharacterInfo>(props, 40);
  }

  engine::GameObject* fieldObject = nullptr;
  BattleFieldManager* field = nullptr;
};

TEST_F(FightCalculateTest, HeroAttackIsTheFightLevelBaseWithPlusesAndRates) {
  HeroCharacter* hero = Hero({{Id::Attack, 100}, {Id::FightLevel, 1}});
  // Fight level 1 has an attack multiplier of 1.0, so the base stays 100, and the call itself also
  // stores the result as the record's maximum.
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroAttack(hero), 100);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->heroMaxAttack, 100);
  // Bonuses of the battle field's global hero props are read at every call.
  field->globalHeroProps.ChangeValue(3, Id::AttackPlus, 20);
  field->globalHeroProps.ChangeValue(5, Id::AttackRate, 50);
  // Pluses are added before the rate is applied: (100 + 20) x 1.5 = 180.
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroAttack(hero), 180);
  hero->info->SetValue(Id::FightLevel, 2);
  // The base takes in the level multiplier but none of the bonuses: 100 x 1.5 = 150. The full
  // attack then becomes (150 + 20) x 1.5 = 255, which replaces 180 as the maximum.
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroFightAttackBase(hero), 150);
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroAttack(hero), 255);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->heroMaxAttack, 255);
  // The situational attack is refreshed (to 0 without its records) before each read.
  hero->info->SetValue(Id::ExtraAttackPlus, 1000.0);
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroAttack(hero), 255);
}

TEST_F(FightCalculateTest, MonsterAttackCountsItsOwnPlusAndRateTwice) {
  MonsterCharacter* monster = Monster({{Id::Attack, 100}, {Id::AttackPlus, 10}, {Id::AttackRate, 10}});
  // With the monster's own bonuses doubled, the result is (100 + 10 + 10) x (1 + 0.10 + 0.10) =
  // 144; counting them once would give 121.
  EXPECT_DOUBLE_EQ(FightCalculate::GetMonsterAttack(monster), 144);
  field->globalMonsterProps.ChangeValue(1, Id::AttackPlus, 5);
  // A global plus counts once, unlike the monster's own: (120 + 5) x 1.2 = 150. The recorded
  // minimum stays at 144 because 150 is not lower.
  EXPECT_DOUBLE_EQ(FightCalculate::GetMonsterAttack(monster), 150);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterMinAttack, 144);
  // Defense applies its rate once: 50 x 1.2 = 60.
  EXPECT_DOUBLE_EQ(FightCalculate::GetMonsterDefense(Monster({{Id::Defense, 50}, {Id::DefenseRate, 20}})), 60);
}

TEST_F(FightCalculateTest, AttackSpeedAndCooldowns) {
  HeroCharacter* hero = Hero({{Id::AttackSpeed, 250}, {Id::AttackSpeedRate, 40}});
  // 250 x 1.4 would be 350, so the expected 300 shows the cap on hero attack speed. The record
  // receives the capped value too.
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroAttackSpeed(hero), 300);
  // The cooldown in seconds is 100 / speed, rounded to milliseconds: 100 / 300 gives 333 ms.
  EXPECT_FLOAT_EQ(FightCalculate::GetHeroAttackCd(hero), 0.333f);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->heroMaxAttackSpeed, 300);

  // Monsters have no cap; whole milliseconds, halves to the even neighbour.
  struct Case {
    double speed;
    float seconds;
  } cases[] = {{100, 1.0f}, {160, 0.625f}, {300, 0.333f}, {1600, 0.062f}, {400, 0.25f}};
  // At speed 1600 the exact cooldown is 62.5 ms, which goes to the even 62 and not to 63. Speed
  // 300 keeps its value here without reaching any limit.
  for (const Case& c : cases) {
    MonsterCharacter* monster = Monster({{Id::AttackSpeed, c.speed}});
    EXPECT_FLOAT_EQ(FightCalculate::GetMonsterAttackCd(monster), c.seconds) << c.speed;
  }
  EXPECT_FLOAT_EQ(FightCalculate::GetAttackCdBySpeed(320), 0.312f);  // 312.5 ms

  // Speed 0: an infinite cooldown, no fault.
  EXPECT_TRUE(std::isinf(FightCalculate::GetMonsterAttackCd(Monster({}))));
  EXPECT_TRUE(std::isinf(FightCalculate::GetHeroAttackCd(Hero({}))));
}

TEST_F(FightCalculateTest, SkillCooldownsAddTheReductionsThenTheRate) {
  // Negative values shorten a cooldown and positive ones lengthen it, for the flat amounts and for
  // the percentage alike.
  HeroCharacter* hero = Hero({{Id::CdReduce, -2}, {Id::CdReduceRate, -10}});
  const SkillItemConfig& attack = HeroSkillConfig::GetSkillItemConfig(1);
  const SkillItemConfig& skill = HeroSkillConfig::GetSkillItemConfig(2);
  // The last argument is a further flat change in seconds, here none: (10 - 2) x 0.9 = 7.2.
  EXPECT_FLOAT_EQ(FightCalculate::GetHeroSkillCd(hero, attack, 0), 7.2f);
  EXPECT_EQ(BattleFieldRecord::ins()->heroMinSkillCd, 0);  // normal attacks are not recorded
  field->globalHeroProps.ChangeValue(3, Id::CdReducePlus, -1);
  // Three flat changes add up before the rate: (10 - 2 - 1 - 1) x 0.9 = 5.4.
  EXPECT_FLOAT_EQ(FightCalculate::GetHeroSkillCd(hero, skill, -1), 5.4f);
  // The record held 0 until now, and 5.4 still replaces it, so a minimum of 0 counts as not yet
  // set.
  EXPECT_FLOAT_EQ(BattleFieldRecord::ins()->heroMinSkillCd, 5.4f);
  MonsterCharacter* monster = Monster({{Id::CdReduce, 1}, {Id::CdReduceRate, 100}});
  // For a monster the last argument is the base cooldown itself: (3 + 1) x 2 = 8.
  EXPECT_FLOAT_EQ(FightCalculate::GetMonsterSkillCd(monster, 3), 8);
}

TEST_F(FightCalculateTest, CriticalNumbersAndDamageBonus) {
  HeroCharacter* hero = Hero({{Id::CritRatio, 10}, {Id::CritRatioPlus, 2}, {Id::CritDamage, 150},
                              {Id::DamageBonus, 4}, {Id::DamageBonusPlus, 1}});
  field->globalHeroProps.ChangeValue(3, Id::CritRatioPlus, 3);
  // The ratio sums the hero's base, its own plus and the global plus: 10 + 2 + 3.
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroCritRatio(hero), 15);
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroCritDamage(hero), 150);
  // The damage bonus can be read without a target; it is then the hero's own 4 + 1.
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroDamageBonus(hero, nullptr), 5);
  MonsterCharacter* monster = Monster({{215, 4}, {216, 1}, {211, 100}});
  field->globalMonsterProps.ChangeValue(1, 216, 2);
  // Property 215 and both the own and the global 216 count for Sword: 4 + 1 + 2 = 7. Property 211
  // stays out, or the result would exceed 100.
  EXPECT_DOUBLE_EQ(FightCalculate::GetMonsterTypeDamageIncrease(HeroType::Sword, monster), 7);
  // Type 9 reads property 211 instead, and none of the Sword values are added to it.
  EXPECT_DOUBLE_EQ(FightCalculate::GetMonsterTypeDamageIncrease(9, monster), 100);
  // The wall reads its own properties only.
  BaseCharacter* wall = Make<BaseCharacter, WallCharacterInfo>(
      {{Id::CritRatioReduce, 5}, {Id::CritRatioReducePlus, 1}, {219, 3}, {Id::DamageReduce, 2}});
  field->globalMonsterProps.ChangeValue(1, Id::CritRatioReducePlus, 100);
  // The global 100 set just before must not show up here: the result is the wall's own 5 + 1.
  EXPECT_DOUBLE_EQ(FightCalculate::GetWallCritRatioReduce(wall), 6);
  EXPECT_DOUBLE_EQ(FightCalculate::GetWallTypeDamageIncrease(HeroType::Spear, wall), 3);
  EXPECT_DOUBLE_EQ(FightCalculate::GetWallDamageReduce(wall), 2);
}

TEST_F(FightCalculateTest, InfosTakeTheirIdsAndTableValues) {
  CharacterInfoLogic& logic = *field->characterInfoLogic;
  BattleFieldHeroItem item;
  item.typeId = 7;
  item.star = 1;
  item.baseProps.SetValue(Id::Attack, 100.0);
  // The first argument becomes the position index, while the id comes from a counter that starts
  // at 1 and moves on by one for the second hero below.
  auto hero = logic.CreateHeroCharacterInfo(2, item);
  EXPECT_EQ(hero->id, 1);
  EXPECT_EQ(hero->GetValueInt(Id::Id), 1);
  EXPECT_EQ(hero->posIndex, 2);
  EXPECT_EQ(hero->modelId, 70);
  EXPECT_EQ(hero->GetValueInt(Id::HeroType), 3);
  EXPECT_EQ(hero->GetValueInt(Id::Camp), 2);
  EXPECT_EQ(hero->GetValueInt(Id::Quality), 4);
  EXPECT_EQ(hero->GetValueInt(Id::Hp), 1);
  EXPECT_EQ(hero->GetValueInt(Id::FightLevel), 1);
  EXPECT_EQ(hero->GetValueDouble(Id::Attack), 100);             // the input replaces the table
  EXPECT_EQ(hero->GetValueDouble(Id::AttackSpeed, -1), 0);      // copied as 0 when the input has none
  EXPECT_EQ(hero->GetValueDouble(Id::AttackSpeedRate), 8);      // from the star level's props
  item.star = 2;
  EXPECT_EQ(logic.CreateHeroCharacterInfo(0, item)->id, 2);

  auto skill = std::make_shared<HeroSkillBaseItem>();
  skill->info = &HeroSkillConfig::GetSkillItemConfig(1);
  skill->skillExtraInfo.extraProps.SetValue(Id::BulletHitTimesPlus, 1.0);
  // Hero bullets count in a range of their own starting at 101, and a null hero is accepted. The
  // skill's extra hit adds to the table's 2, giving 3.
  auto bullet = logic.CreateHeroBulletCharacterInfo(nullptr, 9, skill);
  EXPECT_EQ(bullet->id, 101);
  EXPECT_EQ(bullet->GetValueInt(Id::MaxHitTimes), 3);
  EXPECT_EQ(bullet->GetValueDouble(Id::MoveSpeed), 600);
  EXPECT_TRUE(bullet->isLockRotation);
  // The bullet keeps the same skill object, not a copy of it.
  EXPECT_EQ(bullet->skillItem, skill);

  auto monster = logic.CreateMonsterCharacterInfo(40);
  EXPECT_EQ(monster->id, 1000001);
  EXPECT_EQ(monster->baseId, 4);
  EXPECT_EQ(monster->GetValueInt(Id::FightLevel), 3);
  // Health is settled at creation from properties 161 to 163: (1000 + 0) x (1 + 0.5) = 1500,
  // stored both as current and as final maximum health.
  EXPECT_EQ(monster->GetValueDouble(Id::Hp), 1500);
  EXPECT_EQ(monster->GetValueDouble(Id::MaxHpFinal), 1500);
  // A monster row without "props" is a configuration fault that uses no id.
  EXPECT_THROW(logic.CreateMonsterCharacterInfo(41), std::runtime_error);
  // Id 42 has no row at all and fails in the same way. The next monster gets 1000002, which proves
  // that neither failure used up a number.
  EXPECT_THROW(logic.CreateMonsterCharacterInfo(42), std::runtime_error);
  EXPECT_EQ(logic.CreateMonsterCharacterInfo(40)->id, 1000002);

  auto monsterBullet = logic.CreateMonsterBulletCharacterInfo(9, nullptr);
  EXPECT_EQ(monsterBullet->id, 2000001);
  EXPECT_EQ(monsterBullet->GetValueInt(Id::MaxHitTimes), 2);

  // Global wall props must be set before the wall is created, since they are folded in at that
  // point: 2000 + 500 = 2500.
  field->globalWallProps.SetValue(Id::MaxHpPlus, 500.0);
  auto wall = logic.CreateWallCharacterInfo();
  EXPECT_EQ(wall->id, 3000000);
  EXPECT_EQ(wall->typeId, 0);
  EXPECT_EQ(wall->GetValueDouble(Id::MaxHpFinal), 2500);
  EXPECT_EQ(wall->GetValueDouble(Id::Hp), 2500);
  field->globalWallProps.SetValue(Id::MaxHpPlus, 900.0);
  EXPECT_EQ(wall->GetValueDouble(Id::MaxHpPlus), 500);  // later changes do not reach the wall

  // Init restarts the numbering, so infos made before and after it can carry equal ids.
  logic.Init();
  EXPECT_EQ(logic.CreateMonsterCharacterInfo(40)->id, 1000001);
}

}  // namespace

namespace {

TEST_F(FightCalculateTest, GemAndTalentBonusesReachTheFormulasAndTheWallOnlyAtItsCreation) {
  Lua(R"(DB.gemEffectCfg = { [1] = { effect_type = 2, param_key = 0, param_key1 = 102, param_value1 = 20,
                                     param_key2 = 0, param_value2 = 0, desc = "" } })");
  BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{1});
  // The fixture initialised the field before these gem ids existed, so the controller has to be
  // initialised again to load them.
  field->gemEffectController->Init();
  field->talentController->OnHandleGlobalHeroProps(Id::AttackRate, 50);
  HeroCharacter* hero = Hero({{Id::Attack, 100}, {Id::FightLevel, 1}});
  EXPECT_DOUBLE_EQ(FightCalculate::GetHeroAttack(hero), 180);  // (100 + 20) x 1.5

  // A talent wall prop reaches the wall through its creation only.
  field->talentController->OnHandleWallProps(171, 30);
  auto wall = field->characterInfoLogic->CreateWallCharacterInfo();
  EXPECT_DOUBLE_EQ(wall->GetValueDouble(171), 60);  // the table's 30 + the talent's 30
  field->talentController->OnHandleWallProps(171, 5);
  EXPECT_DOUBLE_EQ(wall->GetValueDouble(171), 60);
  // The ids sit in a singleton that this fixture's TearDown does not reset, so the test empties
  // the list itself.
  BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{});
}

}  // namespace
