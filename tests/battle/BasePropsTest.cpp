/*
 * Checks the property bags that hold a character's amounts as doubles under integer ids, and the
 * constant tables that supply such ids. Writes go through SetValue, ChangeValue or AddTo, and
 * reads fall back to a default when the key is absent. Bags are separate unless InitProps hands
 * them the same map.
 */
#include "battle/config/BaseProps.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "battle/BaseCharacterInfo.h"
#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/CharacterSpineAnimationNames.h"
#include "battle/DefenseType.h"

namespace {

TEST(BasePropsTest, ChangeValueStoresOnAnAbsentKeyAndAddsOtherwise) {
  BaseProps bag;
  bag.ChangeValue(CharacterPropsId::AttackPlus, 10);
  bag.ChangeValue(CharacterPropsId::AttackPlus, 10.0);
  EXPECT_EQ(bag.GetValueDouble(CharacterPropsId::AttackPlus), 20);
  // SetValue replaces; an absent key gives the default.
  bag.SetValue(CharacterPropsId::AttackPlus, 3);
  EXPECT_EQ(bag.GetValueDouble(CharacterPropsId::AttackPlus), 3);
  EXPECT_EQ(bag.GetValueDouble(CharacterPropsId::Attack, -1), -1);
  EXPECT_EQ(bag.GetValueInt(CharacterPropsId::Attack, 7), 7);
}

// The cut is toward zero, so -2.9 gives -2 and not -3. Values outside the 32-bit range stop at its
// limits and NaN gives 0, cases in which a plain C++ cast is undefined.
TEST(BasePropsTest, IntegerReadsTruncateTowardZero) {
  struct Case {
    double stored;
    int32_t read;
  } cases[] = {{2.9, 2},
               {-2.9, -2},
               {0.5, 0},
               {1e12, std::numeric_limits<int32_t>::max()},
               {-1e12, std::numeric_limits<int32_t>::min()},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    BaseProps bag;
    bag.SetValue(1, c.stored);
    EXPECT_EQ(bag.GetValueInt(1), c.read) << c.stored;
  }
}

TEST(BasePropsTest, AddToAddsIntoTheTargetAndKeepsTheBagsApart) {
  BaseProps from, to;
  from.SetValue(101, 5.0);
  from.SetValue(102, 1.5);
  to.SetValue(101, 1.0);
  from.AddTo(&to);
  EXPECT_EQ(to.GetValueDouble(101), 6);
  EXPECT_EQ(to.GetValueDouble(102), 1.5);
  // Later writes on either side must not reach the other, so AddTo may not share storage.
  from.SetValue(101, 100.0);
  to.SetValue(102, 0.0);
  EXPECT_EQ(to.GetValueDouble(101), 6);
  EXPECT_EQ(from.GetValueDouble(102), 1.5);
  from.AddTo(nullptr);
  EXPECT_EQ(from.GetValueDouble(101), 100);
}

TEST(BasePropsTest, InitPropsSharesTheMapAndClearEmptiesIt) {
  auto map = std::make_shared<PropsMap>(PropsMap{{160, 1.0}});
  BattleFieldCharacterInfo a, b;
  a.InitProps(map);
  b.InitProps(map);
  a.ChangeValue(160, 2.0);
  EXPECT_EQ(b.GetValueDouble(160), 3);
  // Clear empties the shared map itself and does not just let go of it, so the other bag loses its
  // value too.
  b.Clear();
  EXPECT_EQ(a.GetValueDouble(160, -1), -1);
}

TEST(BattleConstantsTest, TypePropertyIdsFallBackToTheNoneColumn) {
  struct Case {
    // In the rows for 0, 1 and 5 the defense id is 200 plus the type, and the damage ids start at
    // 211 plus four times the type: 5 gives 231. Types 7 and -1 get the ids of type 0.
    int32_t heroType, defense, increase, increasePlus, reduce, reducePlus;
  } cases[] = {{0, 200, 211, 212, 213, 214}, {1, 201, 215, 216, 217, 218}, {5, 205, 231, 232, 233, 234},
               {7, 200, 211, 212, 213, 214}, {-1, 200, 211, 212, 213, 214}};
  for (const Case& c : cases) {
    EXPECT_EQ(DefenseType::GetDefensePropId(c.heroType), c.defense) << c.heroType;
    EXPECT_EQ(DefenseType::GetDamageIncreasePropId(c.heroType), c.increase) << c.heroType;
    EXPECT_EQ(DefenseType::GetDamageIncreasePlusPropId(c.heroType), c.increasePlus) << c.heroType;
    EXPECT_EQ(DefenseType::GetDamageReducePropId(c.heroType), c.reduce) << c.heroType;
    EXPECT_EQ(DefenseType::GetDamageReducePlusPropId(c.heroType), c.reducePlus) << c.heroType;
  }
  EXPECT_EQ(CharacterPropsId::StrategyDamageReducePlus, 234);
  EXPECT_EQ(CharacterPropsId::SwordDamageIncrease, 215);
}

TEST(BattleConstantsTest, AbnormalStatesAndDeathNames) {
  // Runs one past each end of the abnormal range 1 to 8, and below zero.
  for (int32_t s = -1; s <= 9; ++s)
    EXPECT_EQ(CharacterStateType::CheckIsAbnormalState(s), s >= 1 && s <= 8) << s;
  EXPECT_EQ(CharacterSpineAnimationNames::DieNames, (std::vector<std::string>{"Die01", "Die02", "Die03"}));
  EXPECT_EQ(CharacterSpineAnimationNames::Stand, "Standby");
}

}  // namespace
