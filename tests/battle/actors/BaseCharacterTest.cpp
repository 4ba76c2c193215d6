/*
 * Checks how an actor's hit points, shield and death follow from hurts and heals, and how its
 * control states are held and released. The actor tests fill an info with starting values, hand it
 * to the actor through Init, make one call and read the values back from the same info, together
 * with the number of tips shown and of hook calls. The state tests need no actor and drive a
 * controller directly. Most tests are tables whose rows start from a new object, so a row can be
 * added without regard to the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/config/BattleConstants.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/actors/StateController.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

// An actor counting its hit-point hook.
class CountingActor : public BaseCharacter {
 public:
  int hpChanges = 0;
  // Replaces the base class's hook, so whatever that one does on a change does not run in these
  // tests.
  void OnHpChange() override { ++hpChanges; }
};

class BaseCharacterTest : public ActorTest {
 protected:
  // A negative shield means that the info gets no shield entry at all, which is a different case
  // from an entry of 0. The values are in place before Init sees the info.
  CountingActor* Make(double hp, double maxHp, double shield) {
    auto* actor = Child(map, "Actor")->AddComponent<CountingActor>();
    auto info = std::make_shared<BaseCharacterInfo>();
    info->SetValue(CharacterPropsId::Hp, hp);
    info->SetValue(CharacterPropsId::MaxHpFinal, maxHp);
    if (shield >= 0) info->SetValue(CharacterPropsId::Shield, shield);
    actor->Init(info);
    return actor;
  }
};

// The shield takes what it can and the rest goes to the hit points: 120 on a shield of 50 leaves
// 70, so 100 becomes 30 and the tip reads 70. The tip shows that rest, not the full hit, so a hit
// fully absorbed still shows "0". Without changeHp the tip is the same and the hit points stay.
TEST_F(BaseCharacterTest, HurtTakesTheShieldFirst) {
  struct Case {
    const char* name;
    double hp, shield;
    int damage;
    bool changeHp;
    double hpAfter, shieldAfter;
    const char* tip;
  };
  const Case cases[] = {
      {"hit equal to the shield", 100, 50, 50, true, 100, 0, "0"},
      {"shield larger than the hit", 100, 80, 30, true, 100, 50, "0"},
      {"shield smaller than the hit", 100, 50, 120, true, 30, 0, "70"},
      {"no shield entry", 100, -1, 40, true, 60, 0, "40"},
      {"no hp change, shield larger", 100, 80, 30, false, 100, 80, "0"},
      {"no hp change, shield smaller is still emptied", 100, 50, 120, false, 100, 0, "70"},
      {"a hit past the hit points leaves them negative", 30, 0, 100, true, -70, 0, "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingActor* a = Make(c.hp, 1000, c.shield);
    // Tips of earlier rows may still be there, so the count is compared with the one before the
    // hit.
    int tips = TipCount();
    a->OnHurt(c.damage, false, true, c.changeHp);
    EXPECT_EQ(TipCount(), tips + 1);
    EXPECT_EQ(LastTip(), c.tip);
    a->OnHurt(0, false, false, false);  // no tip asked, none shown
    EXPECT_EQ(TipCount(), tips + 1);
    // The hit of 0 above ran the hook as well, although it changed nothing. One call is taken off
    // here so that the check below is about the first hit.
    --a->hpChanges;
    EXPECT_DOUBLE_EQ(a->info->GetValueDouble(CharacterPropsId::Hp), c.hpAfter);
    EXPECT_DOUBLE_EQ(a->info->GetValueDouble(CharacterPropsId::Shield), c.shieldAfter);
    EXPECT_EQ(a->hpChanges, 1);
    // Exactly 0 hit points already counts as dead.
    EXPECT_EQ(a->isDead(), c.hpAfter <= 0);
  }
}

// A percentage is taken of the maximum, not of the current value, and rounded up: 0.05 percent of
// 1000 is 0.5 and heals 1. The sum is then held between 0 and the maximum, so 50 less 10 percent
// of 1000 ends at 0 and not at -50. Being dead does not block a heal: -30 + 40 = 10.
TEST_F(BaseCharacterTest, HealsKeepHitPointsWithinZeroAndTheMaximum) {
  struct Case {
    const char* name;
    double hp;
    bool percent;
    double val;
    double hpAfter;
  };
  const Case cases[] = {
      {"0.05 percent of 1000 rounds up to 1", 500, true, 0.05, 501},
      {"a percentage heal of 0", 500, true, 0, 500},
      {"10 percent", 500, true, 10, 600},
      {"at full hit points", 1000, true, 10, 1000},
      {"a negative percentage never goes below 0", 50, true, -10, 0},
      {"value heal", 500, false, 250, 750},
      {"value heal past the maximum", 900, false, 250, 1000},
      {"negative value heal", 20, false, -50, 0},
      {"a dead actor gets hit points again", -30, false, 40, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingActor* a = Make(c.hp, 1000, -1);
    // The argument's type picks the overload: a double is a percentage, an int32_t a number of hit
    // points. Without the cast 250 would be read as 250 percent.
    if (c.percent)
      a->RecoverHp(c.val);
    else
      a->RecoverHp(static_cast<int32_t>(c.val));
    EXPECT_DOUBLE_EQ(a->info->GetValueDouble(CharacterPropsId::Hp), c.hpAfter);
    // The hook runs once even where the hit points stay the same, as in the rows with 0 percent
    // and at full hit points.
    EXPECT_EQ(a->hpChanges, 1);
  }
}

TEST_F(BaseCharacterTest, PercentageHealIsComputedInSinglePrecision) {
  // 0.1 / 100 x 3 in single precision is just above 0.003, so the ceiling is 1.
  CountingActor* a = Make(0, 3, -1);
  a->RecoverHp(0.1);
  float expected = std::ceil(static_cast<float>(0.1) / 100.0f * 3.0f);
  EXPECT_DOUBLE_EQ(a->info->GetValueDouble(CharacterPropsId::Hp), expected);
}

TEST_F(BaseCharacterTest, DeadWithoutHitPointsAndControllersMadeOnFirstRead) {
  auto* a = Child(map, "Bullet")->AddComponent<BaseCharacter>();
  // Before Init there is no info to read, and the answer is still dead; the same holds below for
  // an info without a hit-point entry.
  EXPECT_TRUE(a->isDead());
  a->Init(std::make_shared<BaseCharacterInfo>());
  EXPECT_TRUE(a->isDead());
  a->info->SetValue(CharacterPropsId::Hp, 1);
  EXPECT_FALSE(a->isDead());

  BuffController* buffs = a->buffController();
  ASSERT_NE(buffs, nullptr);
  // A second read has to return the same controller, or buffs and states added through the first
  // one would be lost.
  EXPECT_EQ(buffs, a->buffController());
  EXPECT_EQ(buffs->owner(), a);
  StateController* states = a->stateController();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(states, a->stateController());
  EXPECT_EQ(states->owner(), a);
}

// A state is held by the set of buff configs that gave it and ends when the last of them is
// removed. Moving and releasing skills share one answer, false under vertigo, freeze or paralysis;
// blinding alone makes damage invalid.
TEST(StateControllerTest, StatesAnswerTheThreeQuestions) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> add;     // state, buff
    std::vector<std::pair<int, int>> remove;  // state, buff
    bool canMove, damageValid;
    std::vector<int32_t> states;
  };
  using S = CharacterStateType;
  const Case cases[] = {
      {"none", {}, {}, true, true, {}},
      {"vertigo", {{S::Vertigo, 1}}, {}, false, true, {S::Vertigo}},
      {"freeze", {{S::Freeze, 1}}, {}, false, true, {S::Freeze}},
      {"paralysis", {{S::Paralysis, 1}}, {}, false, true, {S::Paralysis}},
      {"blinding only moves", {{S::Blinding, 1}}, {}, true, false, {S::Blinding}},
      {"burn and poison carry no rule", {{S::Poisoning, 2}, {S::Burn, 1}}, {}, true, true, {S::Burn, S::Poisoning}},
      {"state 0 is listed", {{S::None, 4}}, {}, true, true, {S::None}},
      {"two configs hold a state until both end", {{S::Freeze, 1}, {S::Freeze, 2}}, {{S::Freeze, 1}}, false, true,
       {S::Freeze}},
      {"one config held once: one end clears it", {{S::Freeze, 1}, {S::Freeze, 1}}, {{S::Freeze, 1}}, true, true, {}},
      {"removing what was never added", {{S::Vertigo, 1}}, {{S::Vertigo, 9}, {S::Burn, 1}}, false, true,
       {S::Vertigo}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateController s;
    // No owner is needed: adding, removing and the questions work on the controller's own record.
    s.Init(nullptr);
    for (auto [state, buff] : c.add) s.AddState(state, buff);
    for (auto [state, buff] : c.remove) s.RemoveState(state, buff);
    EXPECT_EQ(s.CheckCanMove(), c.canMove);
    EXPECT_EQ(s.CheckCanReleaseSkill(), c.canMove);
    EXPECT_EQ(s.CheckDamageValid(), c.damageValid);
    EXPECT_EQ(s.GetAllStates(), c.states);
  }
}

TEST(StateControllerTest, GetAllStatesAppendsToTheGivenList) {
  StateController s;
  s.Init(nullptr);
  s.AddState(CharacterStateType::Bleed, 3);
  std::vector<int32_t> list{99};
  EXPECT_EQ(s.GetAllStates(list), (std::vector<int32_t>{99, CharacterStateType::Bleed}));
  s.RemoveState(CharacterStateType::Bleed, 3);
  EXPECT_FALSE(s.CheckState(CharacterStateType::Bleed));
  // Another buff can bring the state back after its last holder has ended.
  s.AddState(CharacterStateType::Bleed, 4);
  EXPECT_TRUE(s.CheckState(CharacterStateType::Bleed));
  // Clearing drops the state although buff 4 was never removed.
  s.ClearState();
  EXPECT_TRUE(s.GetAllStates().empty());
}

}  // namespace
