/*
 * Checks how bonus rows are added, fired and then felt by heroes, monsters and the wall. A row
 * from the Lua tables goes in through AddDevelopEffect with its conditions, and CheckEffect or
 * FightUpdate fires it once they are met. Firing stores the bonus, which is later read through the
 * Get calls or applied by the battle hooks for wave starts, kills, hurts and new monsters. A row
 * must therefore have fired before the hook that is to use it. The battle clock and the raid type
 * are shared state that the cases set by hand.
 */
#include "battle/bonus/DevelopEffectMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightTickUtils.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BaseEffectConfig.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/EndlessController.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

using Id = CharacterPropsId;
using Trigger = SkillTriggerType;

// Effect rows: id = { effect_type, param_key, param_key1, param_value1, active_times, effect_cd, effect_rate }.
constexpr const char* kTables = R"(
  local rows = {
    [2] = { 2, 0, 103, 10, 0 }, [3] = { 2, 0, 103, 1, 1 },
    [4] = { 3, 5, 103, 7, 1 }, [5] = { 19, 6, 103, 2, 1 },
    [10] = { 10, 0, 0, 10, 1 }, [22] = { 22, 0, 0, 3.7, 1 }, [23] = { 23, 0, 301, -1.5, 1 },
    [24] = { 24, 6, 0, 0, 1 }, [26] = { 26, 50, 301, 4, 1 }, [27] = { 27, 0, 900, 0, 1, 5, 30 },
    [28] = { 28, 0, 302, 9, 1 }, [14] = { 14, 3, 631, 2, 1 }, [99] = { 99, 0, 103, 1000, 1 },
    [50] = { 2, 0, 104, 1, 0 }, [51] = { 2, 0, 105, 1, 0 },
  }
  DB.endlessEffectCfg = {}
  for id, r in pairs(rows) do
    DB.endlessEffectCfg[id] = { effect_type = r[1], param_key = r[2], param_key1 = r[3], param_value1 = r[4],
                                active_times = r[5], effect_cd = r[6] or 0, effect_rate = r[7] or 0, desc = "" }
  end
  DB.skillConditionCfg = { [1] = { base_id = 1, condition_key = 1, val1 = 0 },
                           [5] = { base_id = 5, condition_key = 5, val1 = 10 } }
  DB.buffCfg = { [1] = { state = 3 }, [2] = { state = 4 }, [900] = { state = 0 } }
)";

// Builds a bare field for each test, with the Lua tables loaded before the field's logic is set
// up.
class DevelopEffectTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    BattleLuaTest::SetUp();
    Lua(kTables);
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
  }
  // Takes things down in the reverse order of their making: actors, field, then the base fixture.
  void TearDown() override {
    for (engine::GameObject* go : objects) engine::DestroyImmediate(go);
    engine::DestroyImmediate(fieldObject);
    BattleLuaTest::TearDown();
  }

  DevelopEffectMgr& mgr() { return *field->developEffectMgr; }
  // Returns the address of the config's own row, not of a copy.
  const BaseEffectItemConfig* Row(int32_t id) {
    return &BaseEffectConfig::GetBaseEffectItemConfig(DevelopEffectMgr::endlessEffectTableName, id);
  }
  // As the endless road adds an effect: the default condition, then trigger 1.
  void Add(int32_t id) {
    mgr().AddDevelopEffect(Row(id));
    // Runs the trigger for every row added so far, not just the new one, so an unlimited row fires
    // again at each later call.
    mgr().CheckEffect(Trigger::ActiveSkill);
  }
  template <class Actor, class Info>
  Actor* Make(std::initializer_list<std::pair<const int32_t, double>> props, int32_t id = 0) {
    engine::GameObject* go = engine::GameObject::Create("actor");
    objects.push_back(go);
    Actor* actor = go->AddComponent<Actor>();
    auto info = std::make_shared<Info>();
    info->InitProps(std::make_shared<PropsMap>(props));
    info->id = id;
    actor->info = info;
    return actor;
  }
  HeroCharacter* Hero(int32_t camp) { return Make<HeroCharacter, HeroCharacterInfo>({{Id::Camp, camp}}); }
  // The maximum is fixed at 100, so hp is also the percentage; an hp of 0 makes a dead monster.
  MonsterCharacter* Monster(int32_t id, double hp = 100) {
    return Make<MonsterCharacter, MonsterCharacterInfo>({{Id::Hp, hp}, {Id::MaxHpFinal, 100}}, id);
  }

  engine::GameObject* fieldObject = nullptr;
  BattleFieldManager* field = nullptr;
  // Actors made in a test have to be listed here, since TearDown destroys only these and the
  // field.
  std::vector<engine::GameObject*> objects;
};

TEST_F(DevelopEffectTest, OnlyTheEndlessRaidAddsEndlessEffects) {
  ASSERT_TRUE(field->endlessController);
  for (int32_t raidType : {1, 2, 4}) {
    BattleFieldCSData::ins()->raidType = raidType;
    field->endlessController->AddEffect(2);
    EXPECT_TRUE(mgr().developItemDic.empty()) << raidType;
  }
  BattleFieldCSData::ins()->raidType = 3;
  field->endlessController->AddEffect(2);
  // The raid type sits in a shared object, so it is put back before the checks and before other
  // tests run.
  BattleFieldCSData::ins()->raidType = 0;
  EXPECT_EQ(mgr().developItemDic.size(), 1u);
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, nullptr), 10);  // fired on trigger 1
}

// An active_times of 0 means no limit. The common amount grows 10, then 10 + 10 + 1 = 21, then 31,
// then 41: row 2 gives 10 on each of the four triggers and row 3 gives its 1 only once. Row 4
// gives its 7 to camp 5 alone, so that hero reads 41 + 7 = 48.
TEST_F(DevelopEffectTest, ActiveTimesLimitTheFiringsOfEachAdding) {
  Add(2);  // no limit: fires again at every later adding
  Add(3);  // once
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, nullptr), 21);
  Add(4);
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, nullptr), 31);
  Add(3);  // a row added twice keeps the first; trigger 1 still runs
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, nullptr), 41);
  EXPECT_EQ(mgr().developItemDic.at(3)->activeTimes, 1);
  EXPECT_EQ(mgr().developItemDic.at(2)->activeTimes, 4);
  EXPECT_EQ(mgr().triggerItemDic.at(Trigger::ActiveSkill), (std::vector<int32_t>{2, 3, 4}));
  // Camp 5 has its own bag; another camp has only the common one.
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(Hero(5), Id::AttackRate, nullptr), 48);
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(Hero(1), Id::AttackRate, nullptr), 41);
}

TEST_F(DevelopEffectTest, TwoEffectsDueOnOneTickBothFireInOrder) {
  // A list passed in takes the place of the default condition, so these rows wait for the clock
  // instead of trigger 1.
  std::vector<const SkillConditionItemConfig*> every10s = {&SkillConditionConfig::GetSkillConditionItemConfig(5)};
  mgr().AddDevelopEffect(Row(50), &every10s);
  mgr().AddDevelopEffect(Row(51), &every10s);
  mgr().CheckEffect(Trigger::ActiveSkill);  // neither has a condition of kind 1
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, 104, nullptr), 0);
  // Due at 10 and 20 but not at 5 or 15, as the 10 s count starts again from the last firing. Two
  // firings of 1 give 2 for each row, so the first row's firing does not hold back the second.
  for (float t : {5.0f, 10.0f, 15.0f, 20.0f}) {
    field->fightTickUtils->curTime = t;
    mgr().FightUpdate();
  }
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, 104, nullptr), 2);
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, 105, nullptr), 2);
}

TEST_F(DevelopEffectTest, ReadsAndStoresOfTheKinds) {
  for (int32_t id : {5, 14, 22, 23, 24, 99}) Add(id);
  // The monster-state bag only against a monster that holds the state.
  MonsterCharacter* monster = Monster(1);
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, monster), 0);
  // State 6 is the param_key of row 5; without it on the target, that row's bonus of 2 is left
  // out.
  monster->stateController()->AddState(6, 900);
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, monster), 2);
  // Row 99 names the same property with 1000, so a 0 here also shows that its unknown kind stored
  // nothing.
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropValueDouble(nullptr, Id::AttackRate, nullptr), 0);
  // Row 14 is tied to state 3, which buff row 1 has and buff row 2, with state 4, does not.
  EXPECT_DOUBLE_EQ(mgr().GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(1), 631), 2);
  EXPECT_DOUBLE_EQ(mgr().GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(2), 631), 0);
  EXPECT_EQ(mgr().recoverWallHpByMonsterDeath, 3);  // 3.7 truncated
  EXPECT_DOUBLE_EQ(mgr().GetMonsterPropValueDouble(nullptr, 301), -1.5);
  EXPECT_TRUE(mgr().CheckGetMonsterImmuneBuffType(6));
  EXPECT_FALSE(mgr().CheckGetMonsterImmuneBuffType(3));
  EXPECT_EQ(mgr().developItemDic.at(99)->activeTimes, 1);  // an unknown kind still counts a firing
}

TEST_F(DevelopEffectTest, IntegerReadsTruncateTowardZero) {
  Lua("DB.endlessEffectCfg[60] = { effect_type = 2, param_key1 = 601, param_value1 = -1.5, active_times = 1, desc = '' }");
  Add(60);
  // A negative value tells the two roundings apart: rounding down would give -2.
  EXPECT_EQ(mgr().GetHeroPropValueInt(nullptr, 601, nullptr), -1);
}

TEST_F(DevelopEffectTest, WallRecoveries) {
  Add(10);
  Add(22);
  mgr().OnWaveStart();  // no wall: nothing
  engine::GameObject* go = engine::GameObject::Create("wall");
  objects.push_back(go);
  WallCharacter* wall = go->AddComponent<WallCharacter>();
  auto info = std::make_shared<WallCharacterInfo>();
  info->SetValue(Id::Hp, 100.0);
  info->SetValue(Id::MaxHpFinal, 1000.0);
  wall->info = info;
  field->wallCharacter = wall;
  // Row 10 heals 10 % of the maximum, 1000 * 10 / 100 = 100, on top of the 100 left.
  mgr().OnWaveStart();
  EXPECT_DOUBLE_EQ(info->GetValueDouble(Id::Hp), 200);
  // The kill adds 3, not 3.7, as the amount is held as an integer.
  mgr().OnKillMonster(Monster(1, 0));
  EXPECT_DOUBLE_EQ(info->GetValueDouble(Id::Hp), 203);
}

TEST_F(DevelopEffectTest, HitPointThresholdsPassFromAboveToAtOrBelow) {
  Add(26);  // + 4 of prop 301 at 50 %
  struct Case {
    float last, cur;
    double gained;
  };
  // The threshold needs last above 50 % and cur at or below it. So 0.6 to 0.5 counts and 0.9 to
  // 0.2 counts, but 0.5 to 0.4 does not, having started on the limit. The row's active_times of 1
  // limits its own firing, not the number of monsters it then reaches.
  for (Case c : {Case{0.6f, 0.5f, 4}, {0.5f, 0.4f, 0}, {0.9f, 0.2f, 4}, {0.49f, 0.3f, 0}}) {
    MonsterCharacter* monster = Monster(1);
    mgr().CheckMonsterHpRate(monster, c.last, c.cur);
    EXPECT_DOUBLE_EQ(monster->info->GetValueDouble(301), c.gained) << c.last << " -> " << c.cur;
  }
  // The rate crosses the limit here too, but a monster with no hit points left gets nothing.
  MonsterCharacter* dead = Monster(2, 0);
  mgr().CheckMonsterHpRate(dead, 0.6f, 0.0f);
  EXPECT_DOUBLE_EQ(dead->info->GetValueDouble(301), 0);
  mgr().CheckMonsterHpRate(nullptr, 0.6f, 0.5f);
}

TEST_F(DevelopEffectTest, HitPointThresholdsAddTheirBuffsToTheMonster) {
  Lua("DB.endlessEffectCfg[25] = { effect_type = 25, param_key = 50, param_key1 = 900, active_times = 1, desc = '' }");
  Add(25);
  struct Case {
    float last, cur;
    size_t buffs;
  };
  for (Case c : {Case{0.6f, 0.5f, 1}, {0.5f, 0.4f, 0}, {0.9f, 0.2f, 1}}) {
    // The size of the list grows with each monster, so the ids are 10, 11 and 12 and no two share
    // one.
    MonsterCharacter* monster = Monster(static_cast<int32_t>(objects.size() + 10));
    mgr().CheckMonsterHpRate(monster, c.last, c.cur);
    EXPECT_EQ(monster->buffController()->buffs().size(), c.buffs) << c.last << " -> " << c.cur;
  }
}

TEST_F(DevelopEffectTest, HurtBuffsRestOnEachMonsterForTheirCooldown) {
  Add(27);  // 30 % chance, 5 s rest
  engine::Random::InitState(5);
  MonsterCharacter* a = Monster(1);
  MonsterCharacter* b = Monster(2);
  field->fightTickUtils->curTime = 12.0f;
  int tries = 0;
  // Rest times are kept by monster id, then by row id. The outer brackets create an empty entry
  // for the monster, so the inner count is what tells a hit. At 30 % a run of 100 misses is
  // practically impossible.
  while (!mgr().tempMonsterEffectTimeDic[1].count(27) && tries < 100) {
    mgr().CheckMonsterHurt(a);
    ++tries;
  }
  ASSERT_LT(tries, 100);
  EXPECT_GT(tries, 0);
  EXPECT_DOUBLE_EQ(mgr().tempMonsterEffectTimeDic[1][27], 17.0);
  // Resting until past 17.0: no draw changes the rest time.
  for (float t : {12.5f, 17.0f}) {
    field->fightTickUtils->curTime = t;
    for (int i = 0; i < 20; ++i) mgr().CheckMonsterHurt(a);
    // At 17.0 itself the monster still rests; a new buff there would have moved the time to 22.
    EXPECT_DOUBLE_EQ(mgr().tempMonsterEffectTimeDic[1][27], 17.0);
  }
  // Another monster is not resting.
  for (int i = 0; i < 100 && !mgr().tempMonsterEffectTimeDic[2].count(27); ++i) mgr().CheckMonsterHurt(b);
  // The clock was left at 17.0 by the loop above, hence 17 + 5 = 22.
  EXPECT_DOUBLE_EQ(mgr().tempMonsterEffectTimeDic[2][27], 22.0);
  // A death drops the monster's rest times.
  mgr().OnKillMonster(a);
  // Asks with count, because brackets would create the very entry that has to be gone.
  EXPECT_FALSE(mgr().tempMonsterEffectTimeDic.count(1));
}

TEST_F(DevelopEffectTest, InitialPropsReachLiveMonsters) {
  MonsterCharacter* before = Monster(1);
  // Hands out only what has fired by the time of the call, so this monster gets nothing from the
  // row added below.
  mgr().CheckMonsterInit(before);
  EXPECT_DOUBLE_EQ(before->info->GetValueDouble(302), 0);
  Add(28);
  MonsterCharacter* after = Monster(2);
  mgr().CheckMonsterInit(after);
  EXPECT_DOUBLE_EQ(after->info->GetValueDouble(302), 9);
}

}  // namespace
