/*
 * Runs a buff controller on monsters and heroes against a small Lua buff table and checks the
 * properties, states and live entries that result. The fixture loads the table and creates the
 * damage logic before each test, and its helpers make actors with known hp. Time passes only
 * through Step, which moves the field's clock and then updates the one actor it is given, so every
 * expected value follows from the summed steps. Gem effect ids sit in a singleton outside the
 * fixture and are emptied after each test.
 */
#include "battle/actors/BuffController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/DamageLogic.h"
#include "battle/GemEffectController.h"
#include "battle/TalentController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

using Id = CharacterPropsId;

// Buff rows: id = { base, group, state, replace, loop, life, damage_rate, props, recover_hp }.
constexpr const char* kBuffs = R"(
  local rows = {
    [1] = { 1, 1, 3, 1, 0, 0, 0, { [103] = 5 } },          -- Add, no end, no loop
    [2] = { 2, 2, 0, 1, 1, 0, 0, nil, 10 },                 -- heals 10 every second
    [3] = { 3, 3, 0, 1, 1, 2, 0, nil, 10 },                 -- as 2, ends after 2 s
    [10] = { 10, 10, 4, 0, 0, 0, 0, { [103] = 1 } },        -- Discard, group 10
    [11] = { 11, 10, 4, 0, 0, 0, 0, { [103] = 2 } },        -- Discard, group 10, another config
    [12] = { 12, 10, 4, 3, 0, 5, 0, { [103] = 4 } },        -- ResetTime, group 10
    [13] = { 13, 10, 4, 2, 0, 0, 0, { [103] = 8 } },        -- Cover, group 10
    [20] = { 20, 20, 0, 1, 0, 3, 0, { [506] = 25 } },       -- a shield for 3 s
    [30] = { 30, 30, 0, 1, 1, 0, 100, nil, 7 },             -- damage and heal every second
    [40] = { 40, 40, 0, 1, 0, 4, 0 },                       -- lives 4 s before bonuses
    [41] = { 41, 41, 5, 1, 0, 4, 0 },                       -- a debuff of 4 s
  }
  DB.buffCfg = {}
  for id, r in pairs(rows) do
    DB.buffCfg[id] = { base_id = r[1], group_id = r[2], state = r[3], replace_type = r[4], loop_time = r[5],
                       life_time = r[6], buff_damage = r[7], props = r[8], recover = r[9] or 0 }
  end
  DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 } }
  DB.buffPropsPlusCfg = { [1] = { target_base_id = 40, life_time_plus = 1, buff_damage_plus = 0 } }
  -- Buffs of states 0 and 5: 631 +1 s, 632 +50 %.
  DB.gemEffectCfg = {}
  for id, state in pairs({ [1] = 0, [2] = 5 }) do
    DB.gemEffectCfg[id] = { effect_type = 14, param_key = state, param_key1 = 631, param_value1 = 1,
                            param_key2 = 632, param_value2 = 50, desc = "" }
  end
)";

class BuffControllerTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    Lua(kBuffs);
    field->damageLogic = std::make_unique<DamageLogic>();
  }
  void TearDown() override {
    // The ids live in a process-wide singleton, so those set by LifeTimeBonuses would otherwise
    // still be there for the next test.
    BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{});
    ActorTest::TearDown();
  }

  MonsterCharacter* Monster(double hp = 100) {
    MonsterCharacter* m = SpawnMonster(501, {0, 200, 0}, hp);
    // A maximum far above the starting hp leaves room for the heals, so a step from 100 to 110
    // shows the full amount.
    m->info->SetValue(Id::MaxHpFinal, 1000.0);
    return m;
  }
  HeroCharacter* Hero(int32_t id) {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = 11;
    info->id = id;
    // Ids 1 and 2, used together in one test, land on the different slots 1 and 2.
    info->posIndex = id % 6;
    info->SetValue(Id::Id, id);
    info->SetValue(Id::Hp, 50.0);
    info->SetValue(Id::MaxHpFinal, 1000.0);
    info->SetValue(Id::Attack, 100.0);
    info->SetValue(Id::ModelId, 2);
    return field->characterManager->CreateHeroCharacter(info);
  }
  double Prop(BaseCharacter* c, int32_t id) { return c->info->GetValueDouble(id); }
  void Step(BaseCharacter* c, float dt) {
    // The clock has to move first: FightUpdate then compares life and loop times with the new
    // time. In the other order each effect would come one step late.
    field->fightTickUtils->Update(dt);
    c->buffController()->FightUpdate();
  }
};

TEST_F(BuffControllerTest, LifeAndLoopTimes) {
  MonsterCharacter* m = Monster();
  BuffController* buffs = m->buffController();
  buffs->AddBuff(1, m->info->id);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 5);
  EXPECT_TRUE(m->stateController()->CheckState(3));
  buffs->AddBuff(2, m->info->id);
  EXPECT_DOUBLE_EQ(Prop(m, Id::Hp), 110);  // the first effect at once
  // loopTime 1: the next in the first step more than 1 s later.
  struct Frame {
    float dt;
    double hp;
  };
  // The clock reads 0.5, 1.0, 1.25, 2.25 and 2.5. At 1.0 exactly one second has passed, which is
  // not yet enough, so the heal comes at 1.25. The next second counts from there: 2.25 is again
  // exactly one second, and 2.5 brings 130.
  for (Frame f : {Frame{0.5f, 110}, {0.5f, 110}, {0.25f, 120}, {1.0f, 120}, {0.25f, 130}}) {
    Step(m, f.dt);
    EXPECT_DOUBLE_EQ(Prop(m, Id::Hp), f.hp) << field->fightTickUtils->curTime;
  }
  for (int i = 0; i < 100; ++i) Step(m, 1.0f);
  EXPECT_EQ(buffs->buffs().size(), 2u);  // lifeTime 0 never ends
  EXPECT_DOUBLE_EQ(Prop(m, 103), 5);     // loopTime 0 took effect only once
}

TEST_F(BuffControllerTest, ABuffEndingInAFrameHasNoEffectThere) {
  MonsterCharacter* m = Monster();
  m->buffController()->AddBuff(3, m->info->id);  // heals at 0, then past 1 s; ends at 2 s
  Step(m, 1.25f);
  EXPECT_DOUBLE_EQ(Prop(m, Id::Hp), 120);
  // By now 1.25 s have passed since the heal at 1.25 s, so the loop alone would heal to 130. The
  // end of life is handled before the loop, and hp stays at 120.
  Step(m, 1.25f);  // 2.5 s: due again, but ended first
  EXPECT_DOUBLE_EQ(Prop(m, Id::Hp), 120);
  EXPECT_TRUE(m->buffController()->buffs().empty());
}

// The replace type of the incoming buff decides, not that of the live one: config 10 is a Discard
// row, yet 12 can still reset its time and 13 can join it.
TEST_F(BuffControllerTest, ReplaceRulesWithinAGroup) {
  MonsterCharacter* m = Monster();
  BuffController* buffs = m->buffController();
  buffs->AddBuff(10, m->info->id);
  buffs->AddBuff(11, m->info->id);  // Discard: the group is taken
  EXPECT_DOUBLE_EQ(Prop(m, 103), 1);
  // Moves the clock off zero, so that a reset start time of 3 can be told from the original 0.
  Step(m, 3.0f);
  buffs->AddBuff(12, m->info->id);  // ResetTime: only the start time of the live buff moves
  ASSERT_EQ(buffs->buffs().size(), 1u);
  EXPECT_EQ(buffs->buffs()[0]->info->typeId, 10);
  EXPECT_FLOAT_EQ(buffs->buffs()[0]->createTime, 3.0f);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 1);
  buffs->AddBuff(13, m->info->id);  // Cover: ends config 13 only; the old one stays beside it
  EXPECT_EQ(buffs->buffs().size(), 2u);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 9);
  // Covering its own config first takes back the 8 of the old entry and then adds 8 again, so the
  // sum stays 1 + 8 = 9 and does not grow to 17.
  buffs->AddBuff(13, m->info->id);
  EXPECT_EQ(buffs->buffs().size(), 2u);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 9);
}

// Properties add up per entry, 5 + 5 = 10, while the state is held once for the config. Ending
// either entry therefore takes back only its own 5 but clears state 3 for both.
TEST_F(BuffControllerTest, TwoBuffsOfOneConfigShareTheStateEntry) {
  MonsterCharacter* m = Monster();
  BuffController* buffs = m->buffController();
  buffs->AddBuff(1, m->info->id);
  buffs->AddBuff(1, m->info->id);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 10);
  auto live = buffs->buffs();
  buffs->RemoveBuff(live[0]->insId);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 5);
  EXPECT_FALSE(m->stateController()->CheckState(3));  // cleared although the other still lasts
  EXPECT_EQ(buffs->buffs().size(), 1u);
  buffs->RemoveBuffByCfgId(1);
  EXPECT_DOUBLE_EQ(Prop(m, 103), 0);
}

// Freed slots are reused last in, first out. After 1 and 2 are removed, id 4 takes the slot of 2
// and id 5 the slot of 1, so the list runs in slot order and not by age.
TEST_F(BuffControllerTest, AnEntryAddedAfterRemovalsTakesTheLastFreedSlot) {
  MonsterCharacter* m = Monster();
  BuffController* buffs = m->buffController();
  for (int i = 0; i < 4; ++i) buffs->AddBuff(1, m->info->id);  // ids 0..3
  buffs->RemoveBuff(1);
  buffs->RemoveBuff(2);
  buffs->AddBuff(1, m->info->id);  // id 4 in the slot of 2
  buffs->AddBuff(1, m->info->id);  // id 5 in the slot of 1
  std::vector<int32_t> order;
  for (const BuffItem* b : buffs->buffs()) order.push_back(b->insId);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 5, 4, 3}));
}

TEST_F(BuffControllerTest, EndingAShieldBuffTakesAllShield) {
  MonsterCharacter* m = Monster();
  m->info->SetValue(Id::Shield, 40.0);
  m->buffController()->AddBuff(20, m->info->id);
  EXPECT_DOUBLE_EQ(Prop(m, Id::Shield), 65);
  // A life time ends as soon as it is reached, here at exactly 3 s, whereas a loop needs more than
  // its interval. The shield drops to 0, not back to the 40 held before the buff.
  Step(m, 3.0f);
  EXPECT_DOUBLE_EQ(Prop(m, Id::Shield), 0);
}

TEST_F(BuffControllerTest, DamageOnlyFromAHeroOntoAMonsterHealsAlways) {
  HeroCharacter* a = Hero(1);
  HeroCharacter* b = Hero(2);
  // The second argument is the caster's id. The buff's damage depends on the kinds of both caster
  // and target, the heal of 7 on neither.
  b->buffController()->AddBuff(30, a->info->id);
  EXPECT_DOUBLE_EQ(Prop(b, Id::Hp), 57);  // no damage, the heal
  MonsterCharacter* m = Monster(500);
  m->buffController()->AddBuff(30, a->info->id);
  // With no damage the hp would be exactly 500 + 7 = 507, so anything lower proves a hit without
  // fixing its size.
  EXPECT_LT(Prop(m, Id::Hp), 507);  // damaged, then healed
  MonsterCharacter* n = Monster(500);
  n->buffController()->AddBuff(30, m->info->id);  // a monster's buff deals nothing
  EXPECT_DOUBLE_EQ(Prop(n, Id::Hp), 507);
}

TEST_F(BuffControllerTest, LifeTimeBonuses) {
  BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{1, 2});
  field->gemEffectController->Init();
  MonsterCharacter* m = Monster();
  BuffPlusList pluses = {&BuffPropsPlusConfig::GetBuffPropsPlusItemConfig(1)};
  // Buff 40 has state 0, so gem effect 1 gives it one second and 50 %, and the plus row aimed at
  // base id 40 adds another second.
  m->buffController()->AddBuff(40, m->info->id, &pluses);
  EXPECT_FLOAT_EQ(m->buffController()->buffs()[0]->lifeTime(), 9.0f);  // (1 + 50/100) x (1 + 1 + 4)
  // A monster debuff gets the stage's debuff time plus before the other bonuses.
  field->featureManager->monsterDebuffTimePlus = 2;
  // The stage's plus was set after buff 40 had been added and checked. Buff 41 has state 5, so its
  // one second and 50 % come from gem effect 2, and no plus list is passed.
  m->buffController()->AddBuff(41, m->info->id);
  EXPECT_FLOAT_EQ(m->buffController()->buffs()[1]->lifeTime(), 10.5f);  // 1.5 x (2 + 1 + 4)
}

}  // namespace
