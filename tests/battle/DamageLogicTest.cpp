// Damage resolution on a running battle: the formula, the critical roll and its floor, the
// rounding and its saturation, the statistics by hit points, executions, the wall's hits, and the
// hits that end silently before any statistics, record or draw.
#include <limits>

#include "battle/config/CharacterPropsId.h"
#include "battle/DefenseType.h"
#include "battle/actors/WallCharacter.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

using Id = CharacterPropsId;

// The members are public because the lambdas of the last test reach them through a DamageLogicTest
// reference, which C++ does not allow for protected members from the subclass that TEST_F
// generates.
class DamageLogicTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
    Run("DB.stageWaveCfg[101].monster_group[1].birth_time = 1000");  // no wave in the way
    // The wave row is changed before this call so that the battle starts with it. If the start
    // fails, the test body is skipped and the null logic is never used.
    ASSERT_TRUE(StartBattle());
    logic = field()->damageLogic.get();
  }
  // The next draw of the shared stream, compared with a copy taken earlier.
  static bool NoDrawSince(engine::RandomStream before) { return engine::Random::shared().NextUInt() == before.NextUInt(); }

  DamageLogic* logic = nullptr;
};

TEST_F(DamageLogicTest, TheFormulaRoundsUpAndNeverBelowOne) {
  AttackerProps a;
  TargetProps t;
  a.attack = 100;
  t.defense = 120;
  // The formula itself may go negative, here 100 - 120; the floor of 1 is applied in RoundHit.
  EXPECT_DOUBLE_EQ(DamageLogic::GetAttackDamage(a, t, false), -20);
  EXPECT_EQ(DamageLogic::RoundHit(DamageLogic::GetAttackDamage(a, t, false)), 1);
  a = {200, 20, 0, 0};
  t = {};
  t.defense = 50;
  t.typeDamageIncrease = 10;
  t.typeDamageReduce = 10;
  t.damageReduce = 30;
  // 200 - 50 = 150, then times 1.2 for the bonus, 1.1 and 0.9 for the type properties and 0.7 for
  // the reduction.
  EXPECT_NEAR(DamageLogic::GetAttackDamage(a, t, false), 124.74, 1e-9);
  EXPECT_EQ(DamageLogic::RoundHit(1.5 * DamageLogic::GetAttackDamage(a, t, false)), 188);
  // The flag leaves out only the 0.7: 178.2 * 1.5 = 267.3, rounded up to 268. The type reduction
  // of 10 still applies.
  EXPECT_EQ(DamageLogic::RoundHit(1.5 * DamageLogic::GetAttackDamage(a, t, true)), 268);
  EXPECT_DOUBLE_EQ(DamageLogic::GetSkillDamage(a, t), DamageLogic::GetAttackDamage(a, t, false));
  // The critical factor never falls below 120 %.
  a.critDamage = 150;
  t.critDamageReduce = 50;
  // 150 - 50 gives 100 %, which is raised to 120 %; below, 250 - 50 gives 200 % and stays as it
  // is.
  EXPECT_DOUBLE_EQ(DamageLogic::CritFactor(a, t), 1.2);
  a.critDamage = 250;
  EXPECT_DOUBLE_EQ(DamageLogic::CritFactor(a, t), 2.0);
  // Hits saturate at the largest 32-bit integer.
  EXPECT_EQ(DamageLogic::RoundHit(1e12), std::numeric_limits<int32_t>::max());
  // The limit has to be applied to the double, because converting an out-of-range value to an
  // integer is undefined in C++.
  EXPECT_EQ(DamageLogic::RoundHit(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
}

TEST_F(DamageLogicTest, HeroHitsOnMonsters) {
  // The type properties are looked up for type 1. Together they multiply by 0.99, which is what
  // separates the expected 188 from 189.
  const int32_t typeInc = DefenseType::GetDamageIncreasePropId(1);
  const int32_t typeRed = DefenseType::GetDamageReducePropId(1);
  struct Case {
    const char* what;
    PropsMap hero, monster;
    double rate;
    bool ignoreReduce;
    int32_t hit;
  };
  // The critical case does 200 - 100 = 100 times the floor of 1.2, so 120. The last case has a
  // high critical damage but no chance, so it stays at 100.
  const std::vector<Case> cases = {
      {"attack below defence", {{Id::Attack, 100}}, {{Id::Defense, 120}}, 100, false, 1},
      {"every factor",
       {{Id::Attack, 200}, {Id::DamageBonus, 20}},
       {{Id::Defense, 50}, {typeInc, 10}, {typeRed, 10}, {Id::DamageReduce, 30}},
       150, false, 188},
      {"reduction ignored",
       {{Id::Attack, 200}, {Id::DamageBonus, 20}},
       {{Id::Defense, 50}, {typeInc, 10}, {typeRed, 10}, {Id::DamageReduce, 30}},
       150, true, 268},
      {"critical with its floor",
       {{Id::Attack, 200}, {Id::CritRatio, 100}, {Id::CritDamage, 150}},
       {{Id::Defense, 100}, {Id::CritDamageReduce, 50}},
       100, false, 120},
      {"critical chance 0", {{Id::Attack, 200}, {Id::CritDamage, 300}}, {{Id::Defense, 100}}, 100, false, 100},
  };
  int typeId = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new type id for each case keeps the sums apart, so GetDamage returns the damage of this
    // one hit.
    HeroCharacter* hero = MakeHero(++typeId, c.hero);
    PropsMap monsterProps = c.monster;
    // Far more hit points than the largest hit takes, so the statistics are not cut short by a
    // death.
    monsterProps[Id::Hp] = 100000;
    monsterProps[Id::MaxHpFinal] = 100000;
    MonsterCharacter* m = MakeMonster(monsterProps);
    logic->OnHandlerHeroDamage(hero, m, c.rate, 0, c.ignoreReduce);
    EXPECT_DOUBLE_EQ(m->info->GetValueDouble(Id::Hp), 100000 - c.hit);
    EXPECT_DOUBLE_EQ(logic->damageCount.GetDamage(typeId), c.hit);
  }
  // The record keeps the maximum over all the cases, not the last hit of 100.
  EXPECT_GT(BattleFieldRecord::ins()->heroMaxDamage, 267);  // the unrounded 267.3
  EXPECT_LT(BattleFieldRecord::ins()->heroMaxDamage, 268);
}

TEST_F(DamageLogicTest, StatisticsCountHitPointsAndExecutionsHitThroughTheShield) {
  HeroCharacter* hero = MakeHero(3, {{Id::Attack, 200}});
  MonsterCharacter* weak = MakeMonster({{Id::Hp, 30}, {Id::MaxHpFinal, 30}, {Id::Defense, 100}});
  // The hit is 200 - 100 = 100, but only the 30 hit points the monster had are counted.
  logic->OnHandlerHeroDamage(hero, weak, 100, 0, false);
  EXPECT_TRUE(weak->isDead());
  EXPECT_DOUBLE_EQ(logic->damageCount.GetDamage(3), 30);
  EXPECT_DOUBLE_EQ(logic->damageCount.total, 30);
  EXPECT_EQ(field()->GetKillMonsterCount(), 1);

  MonsterCharacter* shielded = MakeMonster({{Id::Hp, 40}, {Id::MaxHpFinal, 40}, {Id::Shield, 25}});
  logic->OnHandlerExecuteMonsterDamage(hero, shielded);
  EXPECT_TRUE(shielded->isDead());
  EXPECT_DOUBLE_EQ(shielded->info->GetValueDouble(Id::Shield), 0);
  EXPECT_DOUBLE_EQ(shielded->info->GetValueDouble(Id::Hp), 0);  // 40 + 25 = 65, the shield takes 25
  // The 40 hit points add to the earlier 30; the 25 taken by the shield are not counted as damage.
  EXPECT_DOUBLE_EQ(logic->damageCount.GetDamage(3), 70);
  EXPECT_EQ(field()->GetKillMonsterCount(), 2);

  // Hit points and shield near the 32-bit limit: the execution saturates instead of wrapping.
  MonsterCharacter* huge = MakeMonster({{Id::Hp, 2e9}, {Id::MaxHpFinal, 2e9}, {Id::Shield, 2e9}});
  // The sum of 4e9 is capped at 2147483647. The shield takes 2e9 of it and the remaining 147483647
  // come off the hit points, so this monster survives its execution.
  logic->OnHandlerExecuteMonsterDamage(hero, huge);
  EXPECT_DOUBLE_EQ(huge->info->GetValueDouble(Id::Shield), 0);
  EXPECT_DOUBLE_EQ(huge->info->GetValueDouble(Id::Hp), 2e9 - (std::numeric_limits<int32_t>::max() - 2e9));

  // The sums in order, largest first, for the types on the field.
  field()->heroCharacters[0] = engine::Ref<HeroCharacter>(MakeHero(8));
  field()->heroCharacters[2] = engine::Ref<HeroCharacter>(hero);
  // Must follow the slot changes, since the list is built from the heroes passed in. Hero 3 comes
  // first by damage although hero 8 has the earlier slot.
  logic->damageCount.UpdateHeroTypeIdList(field()->heroCharacters);
  EXPECT_EQ(Lua<std::string>("table.concat(BattleFieldManager.ins:GetDamageCountTypeIdList(), ',')"), "3,8");
  // This list runs parallel to the type ids, and Lua counts from 1. Hero 8 has dealt nothing but
  // is still listed, with 0.
  EXPECT_GT(Lua<double>("BattleFieldManager.ins:GetDamageCountList()[1]"), 70);
  EXPECT_EQ(Lua<double>("BattleFieldManager.ins:GetDamageCountList()[2]"), 0);
}

// 110 - 10 = 100 at a rate of 100 %, which leaves the wall at 900.
TEST_F(DamageLogicTest, MonsterHitsOnTheWall) {
  MonsterCharacter* m = MakeMonster({{Id::Attack, 110}});
  logic->OnHandlerMonsterAttackDamage(m, 100);  // the wall's defence is 10
  EXPECT_DOUBLE_EQ(field()->GetWallHp(), 900);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->wallMaxDefense, 10);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterMinDamage, 100);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterAttackTimes, 1);
}

TEST_F(DamageLogicTest, HitsThatEndSilently) {
  HeroCharacter* hero = MakeHero(3, {{Id::Attack, 200}});
  struct Case {
    const char* what;
    std::function<void(DamageLogicTest&, HeroCharacter*, MonsterCharacter*)> hit;
  };
  const std::vector<Case> cases = {
      {"absent monster", [](DamageLogicTest& t, HeroCharacter* h, MonsterCharacter*) {
         t.logic->OnHandlerHeroDamage(h, nullptr, 100, 0, false);
         t.logic->OnHandlerHeroSkillDamage(h, nullptr, 100, 0);
         t.logic->OnHandlerExecuteMonsterDamage(h, nullptr);
       }},
      {"absent hero", [](DamageLogicTest& t, HeroCharacter*, MonsterCharacter* m) {
         t.logic->OnHandlerHeroAttackDamage(nullptr, m, 100, 0);
         t.logic->OnHandlerHeroCritAddDamage(nullptr, m, 10, 100);
       }},
      {"dead monster", [](DamageLogicTest& t, HeroCharacter* h, MonsterCharacter* m) {
         m->info->SetValue(Id::Hp, 0);
         t.logic->OnHandlerHeroSkillDamage(h, m, 100, 0);
         t.logic->OnHandlerHeroDamage(h, m, 100, 0, false);
         t.logic->OnHandlerExecuteMonsterDamage(h, m);
       }},
      {"blinded monster", [](DamageLogicTest& t, HeroCharacter*, MonsterCharacter* m) {
         m->stateController()->AddState(CharacterStateType::Blinding, 1);
         t.logic->OnHandlerMonsterAttackDamage(m, 100);
       }},
      {"dead wall", [](DamageLogicTest& t, HeroCharacter*, MonsterCharacter* m) {
         // This case has to stay last: the wall remains dead, and a later monster hit would end
         // for that reason instead of its own.
         t.field()->wallCharacter->info->SetValue(Id::Hp, 0);
         t.logic->OnHandlerMonsterSkillDamage(m, 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh monster, as some cases kill or blind theirs. Its attack of 500 would
    // clearly show on the wall if a hit went through.
    MonsterCharacter* m = MakeMonster({{Id::Attack, 500}, {Id::Hp, 1000}, {Id::MaxHpFinal, 1000}});
    BattleFieldRecord::ins()->ClearData();
    const double wallHp = field()->GetWallHp();
    // ClearData resets the record but this sum runs on, so it is compared with its earlier value
    // and not with 0.
    const double total = logic->damageCount.total;
    // This is a copy, so it stays at the present position while the shared stream may move on.
    engine::RandomStream before = engine::Random::shared();
    c.hit(*this, hero, m);
    // The comparison itself draws from the shared stream, so it works once per copy and must come
    // after the hit.
    EXPECT_TRUE(NoDrawSince(before));
    EXPECT_DOUBLE_EQ(logic->damageCount.total, total);
    EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->heroMaxDamage, 0);
    EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterMinDamage, 0);
    EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterAttackTimes, 0);
    // The dead wall case sets the hit points to 0 itself, after wallHp was read, so the comparison
    // would fail there.
    if (!field()->wallCharacter->isDead()) {
      EXPECT_DOUBLE_EQ(field()->GetWallHp(), wallHp);
    }
  }
  // Hitting a wall that is already dead must not announce the end of the game either.
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 0);
}

}  // namespace
