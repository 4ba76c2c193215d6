/*
 * Runs condition checks against a real skill condition manager and battle field, with the
 * condition rows supplied by a Lua table. The tests move a counter (releases, kills, deaths or the
 * battle clock) and then ask CheckCondition with a condition id and a trigger. A counting
 * condition keeps a mark under its base id: it holds once the counter is a full step past the
 * mark, and holding moves the mark on by one step. Counters and marks last for the whole test, so
 * the order of checks decides their results.
 */
#include "battle/bonus/ConditionController.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/FightTickUtils.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/SkillConditionManager.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

using Trigger = SkillTriggerType;

// The controller is handed only the manager. Battle time and monster deaths are set on the field,
// so the fixture needs both objects.
class ConditionControllerTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the Lua state, so it must run before the rows are loaded.
    BattleLuaTest::SetUp();
    // id = { base_id, condition_key, val1, val2 }
    Lua(R"(
      local rows = {
        [1] = { 1, 1 }, [7] = { 7, 7 }, [9] = { 9, 9 }, [4] = { 4, 4, 1 }, [10] = { 10, 10, 1 },
        [21] = { 21, 2, 1001, 3 }, [31] = { 31, 3, 2 }, [32] = { 32, 3, 1 }, [33] = { 32, 3, 1 },
        [51] = { 51, 5, 10 }, [52] = { 52, 5, 5 }, [53] = { 53, 5, 0 }, [61] = { 61, 6, 2 }, [81] = { 81, 8, 1 },
        [34] = { 34, 3, 3, 7 },
      }
      DB.skillConditionCfg = {}
      for id, r in pairs(rows) do
        DB.skillConditionCfg[id] = { base_id = r[1], condition_key = r[2], val1 = r[3], val2 = r[4] }
      end
    )");
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
    controller.Init(&mgr);
  }
  void TearDown() override {
    // The field goes first, while the Lua state that the base TearDown disposes of still exists.
    engine::DestroyImmediate(fieldObject);
    BattleLuaTest::TearDown();
  }

  engine::GameObject* fieldObject = nullptr;
  // Belongs to fieldObject and must not be used after TearDown destroys that object.
  BattleFieldManager* field = nullptr;
  // Declared before the controller so that it is destroyed after it; the controller keeps reading
  // its counters after Init.
  SkillConditionManager mgr;
  ConditionController controller;
};

TEST_F(ConditionControllerTest, ReleaseCountsAreKeptPerBaseIdUntilInit) {
  EXPECT_EQ(mgr.GetSkillReleaseTimes(5), 0);
  for (int i = 0; i < 3; ++i) mgr.OnReleaseSkill(5);
  mgr.OnReleaseSkill(6);
  mgr.killCount = 4;
  EXPECT_EQ(mgr.GetSkillReleaseTimes(5), 3);
  // Init drops the release counts of both skills but leaves killCount at 4.
  mgr.Init();
  EXPECT_EQ(mgr.GetSkillReleaseTimes(5), 0);
  EXPECT_EQ(mgr.GetSkillReleaseTimes(6), 0);
  EXPECT_EQ(mgr.killCount, 4);
}

TEST_F(ConditionControllerTest, TheKeyHoldsOnlyOnItsOwnTrigger) {
  // Keys 1, 7 and 9 hold on their trigger and store nothing; 4 and 10 never hold.
  for (int32_t key : {1, 7, 9, 4, 10}) {
    // In these five rows the condition id, base id and key are the same number, so one variable
    // serves as all three.
    for (int32_t trigger = 0; trigger <= 10; ++trigger) {
      bool holds = key != 4 && key != 10 && trigger == key;
      EXPECT_EQ(controller.CheckCondition(key, trigger), holds) << key << " on " << trigger;
    }
    SkillConditionValues marks = controller.GetLastConditionValues(key);
    EXPECT_EQ(marks.value1, 0);
    EXPECT_EQ(marks.value2, 0);
  }
  // A counting key asked with another trigger stores nothing either.
  mgr.killCount = 5;
  // Five kills are well past the step of 2, so only the wrong trigger can make these checks fail.
  for (int32_t trigger : {1, 2, 5, 6, 8}) EXPECT_FALSE(controller.CheckCondition(31, trigger));
  EXPECT_EQ(controller.GetLastConditionValues(31).value1, 0);
  EXPECT_TRUE(controller.CheckCondition(31, Trigger::KillMonster));
  // The mark moves by one step, to 2, and does not jump to the 5 kills already made.
  EXPECT_EQ(controller.GetLastConditionValues(31).value1, 2);
}

// Each step changes a counter and then checks one condition. For condition 51 the marks run 10,
// 20, 30, 40: at 35 s the mark is 10, so two checks in a row hold (to 20, then 30), and the next
// needs 40 s.
TEST_F(ConditionControllerTest, CountingConditionsHoldOncePerStep) {
  struct Step {
    int32_t conditionId;
    int32_t trigger;
    std::function<void()> before;
    bool holds;
  };
  FightTickUtils& clock = *field->fightTickUtils;
  // The closure copies t because it runs later, in the loop, when the parameter is gone; the clock
  // is held by reference so the change reaches the field.
  auto at = [&clock](float t) { return [&clock, t] { clock.curTime = t; }; };
  auto kill = [this] { ++mgr.killCount; };
  auto release = [this](int32_t id) { return [this, id] { mgr.OnReleaseSkill(id); }; };
  const std::vector<Step> steps = {
      // kind 5, step 10: first at 10 s; after a gap to 35 s twice, then not until 40 s
      {51, Trigger::TimeInterval, at(9.9f), false},
      {51, Trigger::TimeInterval, at(10), true},
      {51, Trigger::TimeInterval, at(19), false},
      {51, Trigger::TimeInterval, at(35), true},
      {51, Trigger::TimeInterval, at(35.1f), true},
      {51, Trigger::TimeInterval, at(36), false},
      {51, Trigger::TimeInterval, at(39.9f), false},
      {51, Trigger::TimeInterval, at(40), true},
      // a step of 0 holds on every trigger of its kind
      {53, Trigger::TimeInterval, at(40), true},
      {53, Trigger::TimeInterval, at(40), true},
      // kind 3, step 2: the 2nd, 4th and 6th kill
      {31, Trigger::KillMonster, kill, false},
      {31, Trigger::KillMonster, kill, true},
      {31, Trigger::KillMonster, kill, false},
      {31, Trigger::KillMonster, kill, true},
      {31, Trigger::KillMonster, kill, false},
      {31, Trigger::KillMonster, kill, true},
      // kind 2: the 3rd and 6th release of skill 1001, on trigger 2 only
      {21, Trigger::ReleaseSkill, release(1001), false},
      {21, Trigger::ReleaseSkill, release(1002), false},
      {21, Trigger::ReleaseSkill, release(1001), false},
      {21, Trigger::KillMonster, release(1001), false},
      {21, Trigger::ReleaseSkill, [] {}, true},
      {21, Trigger::ReleaseSkill, release(1001), false},
      {21, Trigger::ReleaseSkill, release(1001), false},
      {21, Trigger::ReleaseSkill, release(1001), true},
      // kinds 6 and 8 count the battle's deaths and the owner's special kills
      {61, Trigger::MonsterDead, [this] { field->monsterBirthLogic->monsterDeadCount = 1; }, false},
      {61, Trigger::MonsterDead, [this] { field->monsterBirthLogic->monsterDeadCount = 2; }, true},
      {81, Trigger::KillSpecialMonster, [this] { mgr.killSpecialMonsterCount = 1; }, true},
      {81, Trigger::KillSpecialMonster, [] {}, false},
  };
  // The steps build on each other, so inserting or reordering one changes the expected results of
  // later steps on the same counter.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].before();
    EXPECT_EQ(controller.CheckCondition(steps[i].conditionId, steps[i].trigger), steps[i].holds) << "step " << i;
  }
  // The mark is a multiple of the step, not the time of a check: the hold at 35 s stored 20.
  EXPECT_EQ(controller.GetLastConditionValues(51).value1, 40);
  // For releases the mark is in value2. Skill 1001 was released six times, and the release made
  // under the wrong trigger counts too.
  EXPECT_EQ(controller.GetLastConditionValues(21).value2, 6);
  EXPECT_EQ(controller.GetLastConditionValues(21).value1, 0);
}

// With 3 kills and step 1, three checks hold without another kill, taking the mark to 1, 2 and 3;
// the fourth finds nothing left.
TEST_F(ConditionControllerTest, KillsAheadByManyStepsHoldOnEachCheckAndBaseIdsShareAMark) {
  mgr.killCount = 3;
  // 32 and 33 share base id 32, step 1.
  EXPECT_TRUE(controller.CheckCondition(32, Trigger::KillMonster));
  // Condition 33 goes on from the mark that 32 has just moved, since marks are stored by base id
  // and not by condition id.
  EXPECT_TRUE(controller.CheckCondition(33, Trigger::KillMonster));
  EXPECT_TRUE(controller.CheckCondition(32, Trigger::KillMonster));
  EXPECT_FALSE(controller.CheckCondition(33, Trigger::KillMonster));
  EXPECT_EQ(controller.GetLastConditionValues(32).value1, 3);
}

TEST_F(ConditionControllerTest, AListHoldsWhenEveryConditionHoldsInOrder) {
  mgr.killCount = 2;
  // 32 holds (step 1), 34 needs 3 kills: the list fails, 32 has advanced.
  EXPECT_FALSE(CheckConditionList(controller, {32, 34}, Trigger::KillMonster));
  // A failed list does not undo its earlier conditions: 32 has used up one step although the list
  // as a whole did not hold.
  EXPECT_EQ(controller.GetLastConditionValues(32).value1, 1);
  EXPECT_EQ(controller.GetLastConditionValues(34).value1, 0);
  // Evaluation stops at the first failure.
  EXPECT_FALSE(CheckConditionList(controller, {34, 33}, Trigger::KillMonster));
  // Had 33 been asked, the shared mark would now be 2.
  EXPECT_EQ(controller.GetLastConditionValues(32).value1, 1);
  EXPECT_TRUE(CheckConditionList(controller, {}, Trigger::KillMonster));
  EXPECT_FALSE(CheckConditionList(controller, {33, 1}, Trigger::KillMonster));
}

TEST_F(ConditionControllerTest, ValuesOfUnknownBaseIdsAndWithoutBondPluses) {
  SkillConditionValues none = controller.GetLastConditionValues(777);
  EXPECT_EQ(none.value1, 0);
  EXPECT_EQ(none.value2, 0);
  controller.SetLastConditionValues(777, {4, 5});
  EXPECT_EQ(controller.GetLastConditionValues(777).value2, 5);
  // Init also clears the marks, including one set by hand for a base id that has no row.
  controller.Init(&mgr);
  EXPECT_EQ(controller.GetLastConditionValues(777).value2, 0);

  const SkillConditionItemConfig& cfg = SkillConditionConfig::GetSkillConditionItemConfig(34);
  // With no bond pluses in play, both values come straight from the row: val1 is 3 and val2 is 7.
  EXPECT_EQ(controller.GetConditionValue1(cfg), 3);
  EXPECT_EQ(controller.GetConditionValue2(cfg), 7);
  // A condition id without a record is a configuration fault of the check.
  EXPECT_THROW(controller.CheckCondition(999, Trigger::KillMonster), std::runtime_error);
}

// The baseline stores the present counters as marks, so progress made before activation does not
// count.
TEST_F(ConditionControllerTest, TheBaselineStartsCountingAtActivationAndSkipsUnknownIds) {
  FightTickUtils& clock = *field->fightTickUtils;
  clock.curTime = 2;
  mgr.killCount = 5;
  mgr.killSpecialMonsterCount = 2;
  field->monsterBirthLogic->monsterDeadCount = 9;
  mgr.OnReleaseSkill(1001);
  EXPECT_NO_THROW(RecordConditionBaseline(controller, {52, 999, 31, 21, 61, 81, 1}));
  EXPECT_EQ(controller.GetLastConditionValues(31).value1, 5);
  // The baseline puts the skill id in value1 and the release count in value2, whereas a check
  // leaves value1 alone.
  EXPECT_EQ(controller.GetLastConditionValues(21).value1, 1001);
  EXPECT_EQ(controller.GetLastConditionValues(21).value2, 1);
  EXPECT_EQ(controller.GetLastConditionValues(61).value1, 9);
  EXPECT_EQ(controller.GetLastConditionValues(81).value1, 2);
  // Seven ids make seven row calls, the unknown 999 included.
  EXPECT_EQ(Calls("single", "skillConditionCfg"), 7);

  // The interval condition of step 5 activated at 2 s.
  struct Check {
    float time;
    bool holds;
    double stored;
  } checks[] = {{6.9f, false, 2}, {7.0f, true, 7}, {13.5f, true, 12}, {13.6f, false, 12}};
  // At 6.9 s only 4.9 s have passed since the mark of 2. At 7 s the mark becomes 7, and at 13.5 s
  // it becomes 12, so 13.6 s is too early again.
  for (const Check& c : checks) {
    clock.curTime = c.time;
    EXPECT_EQ(controller.CheckCondition(52, Trigger::TimeInterval), c.holds) << c.time;
    EXPECT_EQ(controller.GetLastConditionValues(52).value1, c.stored) << c.time;
  }
  // The unknown id is asked again on the next baseline: a missing row is not cached.
  RecordConditionBaseline(controller, {999});
  // Only 999 adds a call; the four checks of condition 52 used its cached row.
  EXPECT_EQ(Calls("single", "skillConditionCfg"), 8);
}

}  // namespace
