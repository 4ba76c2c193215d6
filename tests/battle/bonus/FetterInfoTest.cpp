/*
 * Checks the bonuses that heroes on the field earn by belonging to the same bond.
 * UpdateFetterEffect takes the six slots, counts how many listed types each bond has present and
 * applies every tier whose count is reached; the Get calls then read the resulting tables. An
 * update starts from nothing, so what is read reflects the last set of slots only. Bonds, tiers,
 * effects and bonus rows come from Lua tables, which a test replaces before its first update.
 */
#include "battle/bonus/FetterInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/config/SkillConditionPlusConfig.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

// Bond 1 joins types 1, 2, 3 with tiers of 2 (effect 11: every hero +10 of prop 101) and 3 (effect
// 12: every hero +100 of prop 101). Bond 2 joins type 3 and type 4 listed twice (effect 21 at 2:
// bond heroes +1 of prop 102; effect 22 at 0: camp 5 +7 of prop 103).
constexpr const char* kFetterTables = R"(
  local function H(camp) return { name = "h", icon = "i", camp = camp } end
  DB.heroManualCfg = {
    [1] = { desc = "three", type_ids = { { 1 }, { 2 }, { 3 } } },
    [2] = { desc = "twice", type_ids = { { 3 }, { 4 }, { 4 } } } }
  DB.fetterCfg = {
    [1] = { effect_list = { { count = 2, effect_ids = { 11 } }, { count = 3, effect_ids = { 12 } } } },
    [2] = { effect_list = { { count = 0, effect_ids = { 22 } }, { count = 2, effect_ids = { 21 } } } } }
  DB.fetterEffectCfg = {
    [11] = { effect_type = 14, param_key = 101, param_value1 = 10 },
    [12] = { effect_type = 14, param_key = 101, param_value1 = 100 },
    [21] = { effect_type = 20, param_key = 102, param_value1 = 1 },
    [22] = { effect_type = 33, param_id = 5, param_key = 103, param_value1 = 7 } }
  DB.heroBaseCfg = { [1] = H(5), [2] = H(6), [3] = H(5), [4] = H(6), [9] = H(5) }

)";

// Keeps one FetterInfo for the whole test, so repeated updates act on the same tables.
class FetterInfoTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    BattleLuaTest::SetUp();
    Lua(kFetterTables);
  }
  void TearDown() override {
    for (engine::GameObject* go : objects) engine::DestroyImmediate(go);
    BattleLuaTest::TearDown();
  }

  // Only the type id is filled in; the camp comes from the hero table by that id.
  HeroCharacter* Hero(int32_t typeId) {
    engine::GameObject* go = engine::GameObject::Create("hero" + std::to_string(typeId));
    objects.push_back(go);
    HeroCharacter* hero = go->AddComponent<HeroCharacter>();
    hero->info = std::make_shared<HeroCharacterInfo>();
    hero->info->typeId = typeId;
    return hero;
  }
  // The six slots holding heroes of these types, the rest empty.
  void Update(std::initializer_list<int32_t> types) {
    // Takes at most six types, one for each slot.
    std::array<engine::Ref<HeroCharacter>, 6> slots{};
    size_t i = 0;
    for (int32_t t : types) slots[i++] = Hero(t);
    fetter.UpdateFetterEffect(slots);
  }

  FetterInfo fetter;
  std::vector<engine::GameObject*> objects;
};

TEST_F(FetterInfoTest, TiersFollowTheHeroesOnTheField) {
  struct Case {
    std::vector<int32_t> types;
    double prop101;  // every hero, bond 1's tiers
    int32_t bond1, bond2;
  };
  // With types 1 and 2, bond 1 stands at 2 and gives 10; type 3 brings it to 3 and adds the next
  // tier, 10 + 100 = 110. Type 3 belongs to both bonds, so it raises bond 2 to 1 as well.
  const std::vector<Case> cases = {
      {{}, 0, 0, 0},
      {{1}, 0, 1, 0},
      {{1, 2}, 10, 2, 0},
      {{1, 2, 3}, 110, 3, 1},  // every reached tier applies, not only the highest
      {{2, 3}, 10, 2, 1},
      {{3}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.types));
    std::array<engine::Ref<HeroCharacter>, 6> slots{};
    // Starting at slot 1 shows that an empty slot is passed over and does not end the count.
    for (size_t i = 0; i < c.types.size(); ++i) slots[i + 1] = Hero(c.types[i]);  // slot 0 left empty
    fetter.UpdateFetterEffect(slots);
    EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(2, 101), c.prop101);
    // Together with the next check this pins the count exactly: it is reached, and one more is
    // not. A count of 0 stays inactive, as no hero of the bond is present.
    EXPECT_EQ(fetter.CheckFetterActive(1, c.bond1), c.bond1 > 0);
    EXPECT_EQ(fetter.CheckFetterActive(1, c.bond1 + 1), false);
    EXPECT_EQ(fetter.CheckFetterActive(2, c.bond2), c.bond2 > 0);
  }
}

// The bonus follows the bond's list of types, not the slots. One hero of type 4 gives its own type
// 1 + 1 = 2 and gives type 3, which is absent, 1.
TEST_F(FetterInfoTest, ATypeListedTwiceCountsTwiceAndBondHeroPropsReachTypesOffTheField) {
  Update({4});
  // Type 4 is listed twice in bond 2: a count of 2 reaches its second tier.
  EXPECT_TRUE(fetter.CheckFetterActive(2, 2));
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(4, 102), 2);  // once per listing
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(3, 102), 1);  // listed in the bond, not on the field
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(1, 102), 0);
  // The count-0 tier of a bond with a hero applies: camp 5 (types 1, 3, 9), not camp 6.
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(9, 103), 7);
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(4, 103), 0);
}

TEST_F(FetterInfoTest, RepeatedUpdatesGiveTheSameAmounts) {
  // If an update added to the old tables, three rounds would give 30, 21 and 3 instead of 10, 7
  // and 1.
  for (int i = 0; i < 3; ++i) Update({1, 2, 4});
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(1, 101), 10);
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(1, 103), 7);
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(3, 102), 1);
}

TEST_F(FetterInfoTest, ABondWithNoHeroIsNotActiveEvenForCountZero) {
  Update({});
  // Comparing numbers alone would pass, since 0 reaches 0; the bond has to be missing from the
  // table for this to be false.
  EXPECT_FALSE(fetter.CheckFetterActive(1, 0));
  EXPECT_TRUE(fetter.fetterDic.empty());
  // Its count-0 tier applies nothing either.
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(1, 103), 0);
}

TEST_F(FetterInfoTest, SkillBuffConditionDragAndEffectValueBonuses) {
  // Replaces the bonds of the fixture with a single one that needs only type 1, so one hero sets
  // off all nine effects.
  Lua(R"(
    DB.heroManualCfg = { [7] = { desc = "skills", type_ids = { { 1 } } } }
    DB.fetterCfg = { [7] = { effect_list = { { count = 1, effect_ids = { 1, 2, 3, 4, 5, 6, 7, 8, 9 } } } } }
    DB.fetterEffectCfg = {
      [1] = { effect_type = 1, param_key = 500, param_value1 = 30.9 },
      [2] = { effect_type = 1, param_key = 500, param_value1 = 30 },
      [3] = { effect_type = 7, param_value1 = 40 },
      [4] = { effect_type = 21, param_value1 = 50 },
      [5] = { effect_type = 23, param_id = 500, param_key = 300, param_value1 = 2.5 },
      [6] = { effect_type = 23, param_id = 500, param_key = 400, param_value1 = 3.5 },
      [7] = { effect_type = 18, param_key = 500, param_value1 = 60 },
      [8] = { effect_type = 18, param_key = 500, param_value1 = 60 },
      [9] = { effect_type = 99, param_key = 101, param_value1 = 1 } }
    DB.skillPropsPlusCfg = { [30] = { props = { [101] = 4 }, buff_ids = { 8 }, skill_effect_ids = { 9, 10 } } }
    DB.buffPropsPlusCfg = { [40] = { target_base_id = 77, life_time_plus = 1.5, buff_damage_plus = 2 } }
    DB.skillConditionPlusCfg = { [50] = { target_base_id = 88, value1_plus = 1, value2_plus = 0 } }
    DB.skillEffectPropsPlusCfg = { [60] = { target_base_id = 99, value1_plus = 0.25 } }
  )");
  Update({1});
  const SkillExtraInfo* extra = fetter.GetSkillExtraInfo(500);
  // Stops the test on null, because the pointer is used right below.
  ASSERT_NE(extra, nullptr);
  // Row 30 twice (30.9 truncates to 30): props add, lists append.
  EXPECT_DOUBLE_EQ(extra->extraProps.GetValueDouble(101), 8);
  EXPECT_EQ(extra->buffIds, (std::vector<int32_t>{8, 8}));
  EXPECT_EQ(extra->skillEffectIds, (std::vector<int32_t>{9, 10, 9, 10}));
  EXPECT_EQ(fetter.GetSkillExtraInfo(501), nullptr);

  // Found by the target_base_id of the bonus row, 77, not by the row's own id, 40. An id without
  // bonuses gives null, not an empty list.
  auto* buffs = fetter.GetBuffPlusList(77);
  ASSERT_NE(buffs, nullptr);
  ASSERT_EQ(buffs->size(), 1u);
  EXPECT_FLOAT_EQ((*buffs)[0]->lifeTimePlus, 1.5f);
  auto* conditions = fetter.GetConditionPlusList(88);
  ASSERT_NE(conditions, nullptr);
  EXPECT_DOUBLE_EQ((*conditions)[0]->value1Plus, 1);
  EXPECT_EQ(fetter.GetConditionPlusList(89), nullptr);

  // The later drag effect stands; the amounts of one skill effect add.
  EXPECT_DOUBLE_EQ(fetter.GetDragMonsterSpeed(500), 400);
  // The radius comes from the same later row as the speed, so the two are replaced together and
  // not added up.
  EXPECT_DOUBLE_EQ(fetter.GetDragMonsterRadius(500), 3.5);
  EXPECT_DOUBLE_EQ(fetter.GetDragMonsterSpeed(501), 0);
  // Row 60 is granted twice for skill 500, 0.25 + 0.25; both the skill and the effect id must
  // match.
  EXPECT_DOUBLE_EQ(fetter.GetSkillEffectValuePlus(500, 99), 0.5);
  EXPECT_DOUBLE_EQ(fetter.GetSkillEffectValuePlus(500, 98), 0);
  EXPECT_DOUBLE_EQ(fetter.GetSkillEffectValuePlus(501, 99), 0);
  // An unknown kind does nothing.
  EXPECT_DOUBLE_EQ(fetter.GetHeroPropsValueDouble(1, 101), 0);

  // The next update without the hero empties every table.
  Update({});
  // Looked up anew, as the pointers taken before this update belong to the earlier tables.
  EXPECT_EQ(fetter.GetSkillExtraInfo(500), nullptr);
  EXPECT_EQ(fetter.GetBuffPlusList(77), nullptr);
  EXPECT_DOUBLE_EQ(fetter.GetDragMonsterSpeed(500), 0);
}

TEST_F(FetterInfoTest, TheIntegerReadTruncatesEachAmount) {
  // The hero table from SetUp stays in place, and the third effect depends on it: it is meant for
  // camp 5, which is the camp of type 1 there.
  Lua(R"(
    DB.heroManualCfg = { [7] = { desc = "ints", type_ids = { { 1 } } } }
    DB.fetterCfg = { [7] = { effect_list = { { count = 1, effect_ids = { 1, 2, 3 } } } } }
    DB.fetterEffectCfg = {
      [1] = { effect_type = 14, param_key = 101, param_value1 = 1.7 },
      [2] = { effect_type = 22, param_id = 1, param_key = 101, param_value1 = 1.7 },
      [3] = { effect_type = 33, param_id = 5, param_key = 101, param_value1 = -1.7 } }
  )");
  Update({1});
  // Compared with a tolerance because 1.7 + 1.7 - 1.7 need not come back to exactly 1.7 in binary.
  EXPECT_NEAR(fetter.GetHeroPropsValueDouble(1, 101), 1.7, 1e-12);
  EXPECT_EQ(fetter.GetHeroPropsValueInt(1, 101), 1);  // 1 + 1 - 1
}

}  // namespace
