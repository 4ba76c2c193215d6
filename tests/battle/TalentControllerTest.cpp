/*
 * Checks which talents a battle owns for a given talent index and where their effects end up: in
 * hero, wall or abnormal state bonuses, or as wall hit points. Lua rows describe conditions and
 * effects; each test adds its own talents through Start, which builds a field manager and runs its
 * InitLogic, and that is when ownership is settled and trigger 1 fires. From there a test moves
 * things on by hand, either setting the battle clock and calling FightUpdate, or raising a counter
 * and calling CheckEffect. The talent index travels through the BattleFieldCSData singleton, which
 * is therefore reset before and after each test.
 */
#include "battle/TalentController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/FightTickUtils.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/TalentConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

using Id = CharacterPropsId;
using Trigger = SkillTriggerType;

// Talent records: cfg id = { base id, level, condition id, effect id }. Conditions: 1 fires on
// trigger 1, 5 every 10 battle seconds, 3 at every kill, 9 on trigger 9.
constexpr const char* kTables = R"(
  DB.skillConditionCfg = {
    [1] = { base_id = 1, condition_key = 1 }, [5] = { base_id = 5, condition_key = 5, val1 = 10 },
    [3] = { base_id = 3, condition_key = 3, val1 = 1 }, [9] = { base_id = 9, condition_key = 9 } }
  DB.talentEffectCfg = {
    [1] = { effect_type = 1, param_key = 171, param_value1 = 30 },
    [2] = { effect_type = 2, param_key = 631, param_value1 = 1.5 },
    [14] = { effect_type = 14, param_key = 103, param_value1 = 5 },
    [25] = { effect_type = 25, param_value1 = 10 },
    [30] = { effect_type = 30, param_value1 = 2 },
    [99] = { effect_type = 99, param_key = 103, param_value1 = 1000 } }
  DB.buffCfg = { [1] = { state = 0 }, [2] = { state = 3 }, [3] = { state = 9 } }
)";

class TalentControllerTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    BattleLuaTest::SetUp();
    BattleFieldCSData::ResetForTest();
    Lua(kTables);
  }
  // The objects go first, while the Lua side set up by the base class still stands. Either pointer
  // may be null, since most tests here build no wall.
  void TearDown() override {
    if (wallObject) engine::DestroyImmediate(wallObject);
    if (fieldObject) engine::DestroyImmediate(fieldObject);
    BattleFieldCSData::ResetForTest();
    BattleLuaTest::TearDown();
  }

  // Special rows 1..n each naming a talent record; the battle starts with this talent index.
  void Start(const char* talents, const char* specials, int32_t talentIndex) {
    // Both tables and the talent index have to be in place before InitLogic, which works out the
    // owned talents from them; a later change to them would come too late for these tests.
    Lua(std::string("DB.talentCfg = ") + talents + "\nDB.specialTalentCfg = " + specials);
    BattleFieldCSData::ins()->talentIndex = talentIndex;
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
  }
  TalentController& talents() { return *field->talentController; }
  // Needs Start to have run, because the wall is handed to the field. wallObject is kept so that
  // TearDown can destroy it.
  WallCharacter* MakeWall(double hp, double maxHp) {
    wallObject = engine::GameObject::Create("wall");
    WallCharacter* wall = wallObject->AddComponent<WallCharacter>();
    auto info = std::make_shared<WallCharacterInfo>();
    info->SetValue(Id::Hp, hp);
    info->SetValue(Id::MaxHpFinal, maxHp);
    wall->info = info;
    field->wallCharacter = wall;
    return wall;
  }

  engine::GameObject* fieldObject = nullptr;
  engine::GameObject* wallObject = nullptr;
  BattleFieldManager* field = nullptr;
};

TEST_F(TalentControllerTest, ATalentIndexOfZeroOwnsNothing) {
  Start("{ [1] = { base_id = 1, level = 1, condition_id = 1, effect_id = 14 } }",
        "{ [1] = { talent_cfg_id = 1 } }", 0);
  // The one talent would fire at trigger 1 and raise the attack rate by 5, so the zeros below show
  // that it was never owned.
  EXPECT_TRUE(talents().talentItems().empty());
  EXPECT_DOUBLE_EQ(talents().GetHeroPropValueDouble(Id::AttackRate), 0);
  EXPECT_TRUE(talents().GetWallProps()->props()->empty());
}

TEST_F(TalentControllerTest, EachBaseIsOwnedAtItsHighestLevelUpToTheIndex) {
  Start(R"({ [101] = { base_id = 10, level = 1, condition_id = 9, effect_id = 14 },
             [102] = { base_id = 10, level = 2, condition_id = 9, effect_id = 14 },
             [103] = { base_id = 10, level = 3, condition_id = 9, effect_id = 14 },
             [111] = { base_id = 11, level = 1, condition_id = 9, effect_id = 14 } })",
        // An array, so the table walk meets rows 1 to 5 in order.
        R"({ { talent_cfg_id = 101 }, { talent_cfg_id = 111 }, { talent_cfg_id = 102 },
             { talent_cfg_id = 101 }, { talent_cfg_id = 103 } })",
        3);
  const auto& items = talents().talentItems();
  // Rows 1 to 3 name 101, 111 and 102, which is base 10 at levels 1 and 2 and base 11 at level 1.
  // Row 5 with level 3 lies past the index of 3.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->info->cfgId, 102);  // base 10 first met at row 1, at its highest level of rows 1..3
  EXPECT_EQ(items[1]->info->cfgId, 111);
  // A lower level met later does not replace a higher one.
  const auto& cfgs = talents().GetTalentItemCfgs(5);
  ASSERT_EQ(cfgs.size(), 2u);
  // Over all five rows base 10 goes from level 1 to 2 at row 3, ignores the level 1 of row 4 and
  // reaches 3 at row 5.
  EXPECT_EQ(cfgs[0]->cfgId, 103);
}

TEST_F(TalentControllerTest, TriggerOneEffectsApplyAtInitAndIntervalsCountBattleTime) {
  Start(R"({ [1] = { base_id = 1, level = 1, condition_id = 1, effect_id = 1 },
             [2] = { base_id = 2, level = 1, condition_id = 1, effect_id = 2 },
             [3] = { base_id = 3, level = 1, condition_id = 1, effect_id = 30 },
             [4] = { base_id = 4, level = 1, condition_id = 1, effect_id = 99 },
             [5] = { base_id = 5, level = 1, condition_id = 5, effect_id = 14 } })",
        R"({ [1] = { talent_cfg_id = 1 }, [2] = { talent_cfg_id = 2 }, [3] = { talent_cfg_id = 3 },
             [4] = { talent_cfg_id = 4 }, [5] = { talent_cfg_id = 5 } })",
        5);
  EXPECT_DOUBLE_EQ(talents().GetWallProps()->GetValueDouble(171), 30);
  // Effect 30 lands in the field's global wall properties, not in the talents' own wall properties
  // read above.
  EXPECT_DOUBLE_EQ(field->globalWallProps.GetValueDouble(Id::ImmuneDamageTimesPlus), 2);
  // Abnormal states are 1 to 8.
  EXPECT_DOUBLE_EQ(talents().GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(2), 631), 1.5);
  // Buff 1 has state 0 and buff 3 has state 9, one step outside either end of the range, while
  // buff 2 with state 3 is inside it.
  EXPECT_DOUBLE_EQ(talents().GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(1), 631), 0);
  EXPECT_DOUBLE_EQ(talents().GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(3), 631), 0);
  // Effect 99 names the same key 103 as effect 14, so its 1000 would show up here.
  EXPECT_DOUBLE_EQ(talents().GetHeroPropValueDouble(Id::AttackRate), 0);  // the unknown kind did nothing

  FightTickUtils& clock = *field->fightTickUtils;
  for (float t = 0; t <= 35.0f; t += 0.25f) {
    // The clock is set directly, and steps of 0.25 hit 10, 20 and 30 exactly.
    clock.curTime = t;
    talents().FightUpdate();
  }
  // Three firings of 5 each; the next would be due at 40 s, past the end of the loop.
  EXPECT_DOUBLE_EQ(talents().GetHeroPropValueDouble(Id::AttackRate), 15);  // at 10, 20 and 30 s
}

TEST_F(TalentControllerTest, WallRecoveryNeedsTheWall) {
  Start(R"({ [1] = { base_id = 1, level = 1, condition_id = 1, effect_id = 25 },
             [3] = { base_id = 3, level = 1, condition_id = 3, effect_id = 25 } })",
        R"({ [1] = { talent_cfg_id = 1 }, [2] = { talent_cfg_id = 3 } })", 2);
  // Trigger 1 ran at Init, before any wall: nothing happened and nothing failed.
  WallCharacter* wall = MakeWall(500, 1000);
  for (int kill = 1; kill <= 2; ++kill) {
    // The condition counts kills, so the counter has to rise before the check.
    ++talents().conditionManager.killCount;
    talents().CheckEffect(Trigger::KillMonster);
    // Effect 25 restores a percentage of the maximum: 10 % of 1000 is 100, giving 600 after the
    // first kill and 700 after the second.
    EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 500 + 100 * kill);
  }
  // Trigger 9 reaches neither talent.
  talents().CheckEffect(Trigger::WaveEnd);
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 700);
}

}  // namespace
