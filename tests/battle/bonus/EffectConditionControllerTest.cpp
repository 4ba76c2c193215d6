/*
 * Checks a set of conditions that must all be met before an effect may fire. Init loads the
 * records, CheckCondition updates the items that belong to the given trigger and answers for the
 * whole set, and RecordAllItem marks a firing and makes the items start over. Time comes from the
 * field's clock, while kills and skill releases come from the manager handed to Init. The last
 * case sets this checker beside ConditionController, which also takes bond bonuses into account.
 */
#include "battle/bonus/EffectConditionController.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/FightTickUtils.h"
#include "battle/SkillConditionManager.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/ConditionController.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/SkillConditionConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

using Trigger = SkillTriggerType;

class ConditionSetTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    BattleLuaTest::SetUp();
    // id = { base_id, condition_key, val1, val2 }
    Lua(R"(
      local rows = { [1] = { 1, 1, 0 }, [2] = { 2, 1, 1 }, [5] = { 5, 5, 10 }, [3] = { 3, 3, 1 },
                     [21] = { 21, 2, 1001, 3 }, [40] = { 40, 4, 0 }, [30] = { 30, 3, 3 } }
      DB.skillConditionCfg = {}
      for id, r in pairs(rows) do
        DB.skillConditionCfg[id] = { base_id = r[1], condition_key = r[2], val1 = r[3], val2 = r[4] }
      end
    )");
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
  }
  void TearDown() override {
    for (engine::GameObject* go : objects) engine::DestroyImmediate(go);
    engine::DestroyImmediate(fieldObject);
    BattleLuaTest::TearDown();
  }
  std::vector<const SkillConditionItemConfig*> Records(std::initializer_list<int32_t> ids) {
    std::vector<const SkillConditionItemConfig*> out;
    for (int32_t id : ids) out.push_back(&SkillConditionConfig::GetSkillConditionItemConfig(id));
    return out;
  }
  // Sets the battle clock outright; no frame runs, so nothing is checked until the test asks.
  void At(float t) { field->fightTickUtils->curTime = t; }

  engine::GameObject* fieldObject = nullptr;
  BattleFieldManager* field = nullptr;
  std::vector<engine::GameObject*> objects;
  // Declared before the set that is given its address, so it is destroyed after it.
  SkillConditionManager mgr;
  EffectConditionController set;
};

TEST_F(ConditionSetTest, ATimeItemCountsFromTheLastFiring) {
  set.Init(&mgr, Records({5}));
  At(100);
  EXPECT_TRUE(set.CheckCondition(Trigger::TimeInterval));  // 100 - 0 >= 10
  // Without this the item would stay met, and the check at 109.9 would pass.
  set.RecordAllItem();
  // Counted from the firing at 100: 9.9 s are too few, while 110 gives exactly the 10 needed.
  At(109.9f);
  EXPECT_FALSE(set.CheckCondition(Trigger::TimeInterval));
  At(110);
  EXPECT_TRUE(set.CheckCondition(Trigger::TimeInterval));
  EXPECT_TRUE(set.CheckCondition(Trigger::TimeInterval));  // sticky until the firing
}

// Each trigger looks only at items of its own kind, but a met item stays met until the firing. The
// time item is met at 50 and waits, so the later kill trigger completes the set.
TEST_F(ConditionSetTest, ASetFiresOnTheTriggerThatCompletesIt) {
  set.Init(&mgr, Records({5, 3}));
  At(50);
  EXPECT_FALSE(set.CheckCondition(Trigger::TimeInterval));  // the time item is met, the kill item not
  EXPECT_TRUE(set.items().at(SkillConditionType::TimeInterval)[0].isMeet);
  EXPECT_FALSE(set.CheckCondition(Trigger::KillMonster));  // no kill yet
  mgr.killCount = 1;
  EXPECT_FALSE(set.CheckCondition(Trigger::TimeInterval));  // trigger 5 does not look at the kill item
  EXPECT_TRUE(set.CheckCondition(Trigger::KillMonster));
  set.RecordAllItem();
  // The firing clears both items, although only the kill trigger brought it about.
  EXPECT_FALSE(set.CheckAllItemState());
}

TEST_F(ConditionSetTest, EmptyUnknownAndActiveSkillSets) {
  set.Init(&mgr, {});
  for (int32_t trigger = 0; trigger <= 10; ++trigger) EXPECT_FALSE(set.CheckCondition(trigger));
  // With no item there is none unmet, so this holds while CheckCondition refuses every trigger
  // tried; the two answers cannot stand in for each other.
  EXPECT_TRUE(set.CheckAllItemState());

  set.Init(&mgr, Records({1}));  // kind 1, value 0: every trigger 1
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(set.CheckCondition(Trigger::ActiveSkill));
    set.RecordAllItem();
  }
  EXPECT_FALSE(set.CheckCondition(Trigger::TimeInterval));
  // Init replaces the earlier records, so the same set object serves each case in turn.
  set.Init(&mgr, Records({2}));  // kind 1, value 1: its counted value is always 0
  EXPECT_FALSE(set.CheckCondition(Trigger::ActiveSkill));
  set.Init(&mgr, Records({40}));  // kind 4 counts 0; a need of 0 holds on its own number
  EXPECT_TRUE(set.CheckCondition(4));
}

TEST_F(ConditionSetTest, BondPlusesChangeTheEffectiveValues) {
  Lua(R"(
    DB.heroManualCfg = { [1] = { desc = "bond", type_ids = { { 7 } } } }
    DB.fetterCfg = { [1] = { effect_list = { { count = 1, effect_ids = { 1, 2, 3 } } } } }
    DB.fetterEffectCfg = { [1] = { effect_type = 21, param_value1 = 11 }, [2] = { effect_type = 21, param_value1 = 12 },
                           [3] = { effect_type = 21, param_value1 = 13 } }
    DB.skillConditionPlusCfg = { [11] = { target_base_id = 21, value1_plus = 1, value2_plus = 0 },
                                 [12] = { target_base_id = 30, value1_plus = 1, value2_plus = 0 },
                                 [13] = { target_base_id = 30, value1_plus = 1, value2_plus = 0 } }
  )");
  engine::GameObject* go = engine::GameObject::Create("hero");
  objects.push_back(go);
  HeroCharacter* hero = go->AddComponent<HeroCharacter>();
  hero->info = std::make_shared<HeroCharacterInfo>();
  hero->info->typeId = 7;
  std::array<engine::Ref<HeroCharacter>, 6> slots{};
  slots[0] = hero;
  // Has to run before the checks below: it turns hero type 7 into bond 1 and so into condition
  // bonuses 11, 12 and 13.
  field->fetterInfo->UpdateFetterEffect(slots);

  ConditionController stepping;
  stepping.Init(&mgr);
  // value1 3 with two pluses of 1.
  EXPECT_DOUBLE_EQ(stepping.GetConditionValue1(SkillConditionConfig::GetSkillConditionItemConfig(30)), 5);
  // The stepping checker watches skill 1001 + 1; the develop checker the record's own 1001.
  for (int i = 0; i < 3; ++i) mgr.OnReleaseSkill(1002);
  // Record 21 asks for 3 releases of skill 1001, and bonus 11 adds 1 to that first value, which
  // moves the watched skill to 1002.
  EXPECT_TRUE(stepping.CheckCondition(21, Trigger::ReleaseSkill));
  set.Init(&mgr, Records({21}));
  EXPECT_FALSE(set.CheckCondition(Trigger::ReleaseSkill));
  // The releases of 1002 did not count for this set, so it needs three of 1001 itself.
  for (int i = 0; i < 3; ++i) mgr.OnReleaseSkill(1001);
  EXPECT_TRUE(set.CheckCondition(Trigger::ReleaseSkill));
}

}  // namespace
