// The battle's target searches over live heroes and monsters: ranges, ties, random picks, area
// and bullet bounds, the in-plane rotation and the prop-map add.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "battle/BattleFieldUtils.h"
#include "battle/config/BattleConstants.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/field/AoeCharacter.h"
#include "tests/battle/actors/HeroSkillFixture.h"

namespace {

using Id = CharacterPropsId;

class BattleFieldUtilsTest : public HeroSkillTest {
 protected:
  // The base set-up runs first, since the Lua call needs what it prepares. The skills share one
  // distance of 100, so in the tests below the positions alone decide who is in reach.
  void SetUp() override {
    HeroSkillTest::SetUp();
    Lua(R"(
      Skill(1, { type = 2, attack_distance = 100, release_target_type = 2, bullet_target_type = 1 })
      Skill(2, { type = 2, attack_distance = 100, effect_target_type = 2 })
      Skill(3, { type = 2, attack_distance = 100, effect_target_type = 5 })
      Skill(4, { type = 2, attack_distance = 100, release_target_type = 6 })
      Skill(5, { type = 2, attack_distance = 100, release_target_type = 4 })
    )");
  }
  // Out of the searches: dead.
  static void Gone(MonsterCharacter* m) { m->info->SetValue(Id::Hp, 0.0); }
  const SkillItemConfig& Cfg(int32_t id) { return HeroSkillConfig::GetSkillItemConfig(id); }
  // Compares pointers only. The tests use the result as present or absent, with -1 for absent.
  static int IndexOf(const std::vector<MonsterCharacter*>& list, MonsterCharacter* m) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == m) return static_cast<int>(i);
    return -1;
  }
};

// The reach halves the sideways distance before comparing: (dx / 2)² + dy² against 100². The
// monster at 180 counts as 90 and is in, the one at 110 ahead is out, and exactly 100 is still in.
TEST_F(BattleFieldUtilsTest, TheHeroReachIsAnEllipseTwiceAsWideAsTall) {
  HeroCharacter* hero = Hero(0);
  MonsterCharacter* side = Monster({180, 0, 0});    // dx 90 after halving
  MonsterCharacter* ahead = Monster({0, 110, 0});   // beyond 100
  MonsterCharacter* edge = Monster({0, -100, 0});   // exactly 100
  std::vector<MonsterCharacter*> in = BattleFieldUtils::GetHeroAttackRangeMonsterList(hero, Cfg(1));
  EXPECT_NE(IndexOf(in, side), -1);
  EXPECT_EQ(IndexOf(in, ahead), -1);
  EXPECT_NE(IndexOf(in, edge), -1);
  // One monster in reach is enough for the skill to be released.
  EXPECT_TRUE(BattleFieldUtils::CheckHeroSkillReleaseTarget(hero, Cfg(1)));
}

TEST_F(BattleFieldUtilsTest, NearestTargetTiesGoToTheLowerHpThenTheLaterMonster) {
  struct Case {
    double hpFirst, hpSecond;
    int expected;  // 0 the first in list order, 1 the second
  } cases[] = {{500, 300, 1}, {300, 500, 0}, {300, 300, 1}};
  for (const Case& c : cases) {
    HeroCharacter* hero = Hero(0);
    // Equal metric: (40/2)² + 30² on both sides, a farther one that must never win.
    MonsterCharacter* a = Monster({40, 30, 0}, c.hpFirst);
    MonsterCharacter* b = Monster({-40, -30, 0}, c.hpSecond);
    // It has the lowest hit points of the three but a metric of 3600 against 1300, which shows
    // that hit points only settle ties and never outweigh distance.
    Monster({0, 60, 0}, 1);
    MonsterCharacter* nearest = BattleFieldUtils::GetHeroNearestTarget(hero, Cfg(1));
    EXPECT_EQ(nearest, c.expected == 0 ? a : b) << c.hpFirst << " / " << c.hpSecond;
    EXPECT_EQ(BattleFieldUtils::GetHeroSkillBulletTarget(Cfg(1), hero), nearest) << "lock target takes the nearest";
    for (MonsterCharacter* m : {a, b}) Gone(m);
    // The farther monster has no variable of its own; it was added last, so it is at the back of
    // the list. Left alive, the three would take part in the next round's search.
    Gone(field->monsterBirthLogic->monsterList().back().get());
  }
}

// This search differs from the hero's in two ways: it uses the plain distance, and of two equals
// the first in the list wins, not the later one. The second argument is the id of a monster to
// leave out; 0 leaves out none of these.
TEST_F(BattleFieldUtilsTest, NearestMonsterToAPointKeepsTheFirstOfEqualsAndSkipsTheExcluded) {
  MonsterCharacter* first = Monster({10, 0, 0});
  MonsterCharacter* second = Monster({-10, 0, 0});
  EXPECT_EQ(BattleFieldUtils::GetNearestMonster({0, 0, 0}, 0), first);
  EXPECT_EQ(BattleFieldUtils::GetNearestMonster({0, 0, 0}, first->info->id), second);
  Gone(second);
  EXPECT_EQ(BattleFieldUtils::GetNearestMonster({0, 0, 0}, first->info->id), nullptr) << "the only one excluded";
  // A far monster (no halving: 60 to the side is farther than 50 ahead).
  MonsterCharacter* ahead = Monster({0, 50, 0});
  Monster({60, 0, 0});
  // By plain distance 50 beats 60. Had the sideways part been halved, 60 would count as 30 and the
  // other monster would win.
  EXPECT_EQ(BattleFieldUtils::GetNearestMonster({0, 0, 0}, first->info->id), ahead);
}

// Attack decides, and on equal attack the hero in slot 4 is taken over the one in slot 1. The
// caster gets no preference: hero 1 casts in each row but is chosen only with the higher attack.
TEST_F(BattleFieldUtilsTest, HighestAttackHeroTiesGoToTheHigherSlot) {
  struct Case {
    double attack1, attack4;
    int expectedSlot;
  } cases[] = {{100, 100, 4}, {120, 100, 1}, {100, 120, 4}};
  for (const Case& c : cases) {
    HeroCharacter* h1 = Hero(1, {{Id::Attack, c.attack1}});
    HeroCharacter* h4 = Hero(4, {{Id::Attack, c.attack4}});
    auto list = BattleFieldUtils::GetHeroSkillEffectTargetList(1, h1, Cfg(3), nullptr);
    ASSERT_EQ(list.size(), 1u);
    // The cast gives both branches of the conditional a common base type, since the expected hero
    // is compared with a base pointer.
    EXPECT_EQ(list[0], c.expectedSlot == 1 ? static_cast<BaseCharacter*>(h1) : h4) << c.attack1 << "/" << c.attack4;
    // Empties the slots so that a round's heroes don't compete in the next one, and leaves no hero
    // for the check after the loop.
    field->heroCharacters = {};
  }
  EXPECT_TRUE(BattleFieldUtils::GetHeroSkillEffectTargetList(1, nullptr, Cfg(3), nullptr).empty()) << "no hero";
}

// The list has as many entries as draws were asked for. Each draw picks from all monsters in
// reach, so repeats are possible, and without a candidate the entries are null. Callers have to
// test each entry; the size tells them nothing.
TEST_F(BattleFieldUtilsTest, RandomMonsterKeepsOneEntryPerDrawAndEmptyOnesWhenNoneIsInRange) {
  HeroCharacter* hero = Hero(0);
  Monster({0, 500, 0});  // out of range
  auto none = BattleFieldUtils::GetHeroSkillEffectTargetList(3, hero, Cfg(2), nullptr);
  ASSERT_EQ(none.size(), 3u);
  for (BaseCharacter* t : none) EXPECT_EQ(t, nullptr);
  MonsterCharacter* near = Monster({0, 50, 0});
  auto drawn = BattleFieldUtils::GetHeroSkillEffectTargetList(3, hero, Cfg(2), nullptr);
  ASSERT_EQ(drawn.size(), 3u);
  for (BaseCharacter* t : drawn) EXPECT_EQ(t, near) << "the same monster may come again";
}

// A box covers |dx| < width / 2 and |dy| < height / 2, so a monster exactly on the edge at 50 of
// 100 is out. A circle includes its edge: 24² + 32² = 1600 = 40². With no size at all nothing is
// covered, not even the centre. If both are given the box decides: 35 up is outside the half
// height of 30, though within the radius of 40.
TEST_F(BattleFieldUtilsTest, AreaAndBulletBoxesAreStrictAndCirclesInclusive) {
  struct Case {
    float width, height, radius, dx, dy;
    bool covered;
  } cases[] = {
      {100, 60, 0, 49.9f, 29.9f, true}, {100, 60, 0, 50, 0, false},  {100, 60, 0, 0, 30, false},
      {100, 60, 0, -49.9f, -29.9f, true}, {0, 0, 40, 24, 32, true},   {0, 0, 40, 40, 0, true},
      {0, 0, 40, 40.01f, 0, false},     {0, 0, 0, 0, 0, false},       {100, 60, 40, 0, 35, false},
  };
  // Away from the origin, so that a search that forgot to subtract the centre would fail.
  const engine::Vector3 center(200, 300, 0);
  for (const Case& c : cases) {
    MonsterCharacter* m = Monster({center.x + c.dx, center.y + c.dy, 0});
    SkillAoeBoxBounding box;
    box.width = c.width;
    box.height = c.height;
    box.radius = c.radius;
    const bool inArea = IndexOf(BattleFieldUtils::GetAoeEffectTargetList(center, box), m) >= 0;
    EXPECT_EQ(inArea, c.covered) << c.width << "x" << c.height << " r" << c.radius << " at " << c.dx << "," << c.dy;
    if (c.width > 0) {
      EXPECT_EQ(IndexOf(BattleFieldUtils::GetHeroBulletCollisionMonsterList(center, c.width, c.height), m) >= 0,
                c.covered);
    } else if (c.radius > 0) {
      // This overload takes the radius squared, so it compares squared distances without a root;
      // passing the plain radius would shrink the circle.
      EXPECT_EQ(IndexOf(BattleFieldUtils::GetHeroBulletCollisionMonsterList(center, double(c.radius) * c.radius), m) >= 0,
                c.covered);
    }
    Gone(m);
  }
}

// The record only decides whether the area covers anything; the size comes from the bounding
// passed in. The monster is 10 above the area's centre: the record's own height of 10 reaches just
// 5, the scaled height of 40 reaches 20, so it is covered.
TEST_F(BattleFieldUtilsTest, AnAreaCoversNothingWithoutABoundingInItsRecord) {
  Lua(R"(DB.skillAoeCfg = { [1] = { box_bounding = { width = 10, height = 10 } }, [2] = {} })");
  MonsterCharacter* m = Monster({100, 100, 0});
  engine::GameObject* go = Child(map, "Aoe");
  go->transform()->localPosition = engine::Vector3(100, 90, 0);
  AoeCharacter* aoe = go->AddComponent<AoeCharacter>();
  SkillAoeBoxBounding scaled;  // the area's own bounding, already scaled
  scaled.width = 40;
  scaled.height = 40;
  struct Case {
    int32_t cfgId;
    bool covered;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    // The area keeps a pointer to the record and not a copy.
    aoe->info = &SkillAoeConfig::GetSkillAoeItemConfig(c.cfgId);
    EXPECT_EQ(IndexOf(BattleFieldUtils::GetAoeEffectTargetList(aoe, scaled), m) >= 0, c.covered) << c.cfgId;
  }
  // No area gives an empty list, so callers need no check of their own.
  EXPECT_TRUE(BattleFieldUtils::GetAoeEffectTargetList(nullptr, scaled).empty());
}

TEST_F(BattleFieldUtilsTest, RotationZTurnsClockwiseAndLeavesZeroUntouched) {
  const engine::Vector3 in(0.1f, -0.3f, 7.0f);
  const engine::Vector3 same = BattleFieldUtils::RotationZ(in, 0);
  // Compared as bytes because == would let -0 pass for 0. An angle of 0 has to give back the input
  // itself, without rounding from a sine or cosine.
  EXPECT_EQ(std::memcmp(&same, &in, sizeof in), 0) << "bit for bit";
  struct Case {
    float angle, x, y;
  } cases[] = {{-90, -1, 0}, {90, 1, 0}, {180, 0, -1}};
  // Positive angles turn clockwise, so (0, 1) goes to (1, 0) at 90 degrees. The tolerance is for
  // the rounding of the trigonometry at these angles.
  for (const Case& c : cases) {
    engine::Vector3 r = BattleFieldUtils::RotationZ({0, 1, 2}, c.angle);
    EXPECT_NEAR(r.x, c.x, 1e-6) << c.angle;
    EXPECT_NEAR(r.y, c.y, 1e-6) << c.angle;
    EXPECT_EQ(r.z, 2) << "z carried";
  }
}

TEST_F(BattleFieldUtilsTest, CharacterPropsAddMakesABagOnFirstUseAndLeavesItWithoutAMap) {
  const std::map<int32_t, double> add{{Id::Attack, 10}};
  std::shared_ptr<BaseProps> made = BattleFieldUtils::CharacterPropsAdd(nullptr, &add);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetValueDouble(Id::Attack), 10);
  // The result is not needed here: an existing bag is changed in place, and the next line reads
  // the sum 10 + 10 through the old pointer.
  BattleFieldUtils::CharacterPropsAdd(made, &add);
  EXPECT_EQ(made->GetValueDouble(Id::Attack), 20) << "added, not set";
  const std::map<int32_t, double>* noMap = nullptr;
  EXPECT_EQ(BattleFieldUtils::CharacterPropsAdd(made, noMap), made) << "the same bag";
  // Without a map no bag is made either, so the result can be null and has to be checked.
  EXPECT_EQ(BattleFieldUtils::CharacterPropsAdd(std::shared_ptr<BaseProps>(), noMap), nullptr) << "still none";
  EXPECT_EQ(made->GetValueDouble(Id::Attack), 20);
}

// There is no monster in the field, so just the type that looks at heroes can succeed, and it does
// so through the caster alone.
TEST_F(BattleFieldUtilsTest, ReleaseTargetsByType) {
  HeroCharacter* alone = Hero(2);
  EXPECT_FALSE(BattleFieldUtils::CheckHeroSkillReleaseTarget(alone, Cfg(4))) << "type 6 never";
  EXPECT_TRUE(BattleFieldUtils::CheckHeroSkillReleaseTarget(alone, Cfg(5))) << "type 4 counts the caster";
  EXPECT_FALSE(BattleFieldUtils::CheckHeroSkillReleaseTarget(alone, Cfg(1))) << "no monster";
}

TEST_F(BattleFieldUtilsTest, MonsterEffectTargetsAndAreaPositions) {
  MonsterCharacter* a = Monster({0, 50, 0});
  MonsterCharacter* b = Monster({30, 40, 0});
  using T = SkillEffectTargetType;
  EXPECT_EQ(BattleFieldUtils::GetMonsterSkillEffectTargetList(a, T::Wall),
            std::vector<BaseCharacter*>{field->wallCharacter.get()});
  // The casting monster is among its own targets, and the list keeps the order in which the
  // monsters were added.
  EXPECT_EQ(BattleFieldUtils::GetMonsterSkillEffectTargetList(a, T::AllMonster), (std::vector<BaseCharacter*>{a, b}));
  EXPECT_EQ(BattleFieldUtils::GetMonsterSkillEffectTargetList(b, T::Self), std::vector<BaseCharacter*>{b});
  EXPECT_TRUE(BattleFieldUtils::GetMonsterSkillEffectTargetList(b, T::HitTarget).empty());

  Lua(R"(
    Skill(11, { type = 2, attack_distance = 100, aoe_target_type = 1, init_position = { offset_x = 5, offset_y = 7 } })
    Skill(12, { type = 2, attack_distance = 100, aoe_target_type = 2 })
    Skill(13, { type = 2, attack_distance = 100, aoe_target_type = 3 })
  )");
  HeroCharacter* hero = Hero(0);
  auto wallAt = MakeItem(hero, 11);
  // Three positions are asked for, but a wall target gives just one. The offsets 5 and 7 are added
  // to the wall's position (0, -300).
  EXPECT_EQ(BattleFieldUtils::GetAoeTargetPosition(hero, wallAt.get(), 3),
            std::vector<engine::Vector3>{engine::Vector3(5, -293, 0)}) << "the wall moved by the offsets";
  auto nearest = MakeItem(hero, 12);
  // By plain distance both monsters are 50 away. Halving the sideways part makes the second one
  // (30 / 2)² + 40² = 1825 against 2500, so it is the nearer.
  EXPECT_EQ(BattleFieldUtils::GetAoeTargetPosition(hero, nearest.get(), 3),
            std::vector<engine::Vector3>{b->transform()->localPosition}) << "nearer by the halved metric";
  auto random = MakeItem(hero, 13);
  // Four positions from two monsters: the draws repeat here as well, so the same spot can come
  // more than once.
  auto drawn = BattleFieldUtils::GetAoeTargetPosition(hero, random.get(), 4);
  ASSERT_EQ(drawn.size(), 4u);
  for (const engine::Vector3& p : drawn)
    EXPECT_TRUE(p == a->transform()->localPosition || p == b->transform()->localPosition);
  // A count of 0 gives no position even with monsters in reach.
  EXPECT_TRUE(BattleFieldUtils::GetAoeTargetPosition(hero, random.get(), 0).empty());
}

}  // namespace
