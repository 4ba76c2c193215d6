// The effect handlers of hero skills: effect values with their bonuses, the improvements of a
// target's skill, the attack-rate records, execution, repel and the notifications to the scripts.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

#include "battle/config/BuffPropsPlusConfig.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/field/BattleFieldPropsManager.h"
#include "engine/runtime/Random.h"
#include "tests/battle/actors/HeroSkillFixture.h"

namespace {

using Id = CharacterPropsId;

// Skills 201 to 203 are on the hero's own list (the targets of improvements); a caster skill from
// 500 on carries the effect under test, on the caster itself (effect target Self) or on every
// monster (AllMonster).
constexpr const char* kEffects = R"(
  Skill(201, { type = 2, cd = 100, hit_aoe_id = 70, ani_bullet_hit_param_id = 50 })
  Skill(202, { type = 3, cd = 100 })
  Skill(203, { type = 2, cd = 100, effect_target_type = 1, hit_aoe_id = 70, skill_effect_ids = { 3007, 3042, 3001 } })
  DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = { 201, 202, 203 }, props = {} } } }
  DB.heroSkillEffectCfg[3007] = { base_id = 7, effect_type = 7, param_key = 203, param_value1 = 4 }
  DB.heroSkillEffectCfg[3042] = { base_id = 42, effect_type = 42, param_key = 203, param_value1 = 61 }
  DB.heroSkillEffectCfg[3001] = { base_id = 1, effect_type = 1, param_key = 203, param_value1 = 3 }
  DB.skillEffectPropsPlusCfg = { [9] = { target_base_id = 77, value1_plus = 1 },
                                 [10] = { target_base_id = 77, value1_plus = 5 },
                                 [11] = { target_base_id = 77, value1_plus = 9 } }
  DB.skillPropsPlusCfg = { [3] = { props = { [621] = 15 }, buff_ids = { 300 }, skill_effect_ids = { 42 } } }
  DB.buffPropsPlusCfg = { [4] = { target_base_id = 300, life_time_plus = 2 } }
  DB.buffCfg = { [300] = { base_id = 300, group_id = 300, state = 4, life_time = 50 } }
  function Effect(id, target, effect)
    DB.heroSkillEffectCfg[id] = effect
    Skill(id, { type = 2, effect_target_type = target, attack_distance = 1000, skill_effect_ids = { id } })
  end
)";

// Effects are written as row text and run on a fresh caster, while Own reads back the hero's skill
// that the effect changes. The rows are loaded before a hero is made, since its skill list comes
// from DB.heroStarLevelCfg.
class HeroSkillEffectTest : public HeroSkillTest {
 protected:
  void SetUp() override {
    HeroSkillTest::SetUp();
    Lua(kEffects);
  }
  // A new caster skill (and effect) id for one effect row.
  std::shared_ptr<RecordingSkill> Caster(HeroCharacter* hero, const std::string& effectRow, int target = 1) {
    // One number keys both the skill and the effect row, so a fresh one per call leaves earlier
    // casters' rows alone. A test that writes its own Skill(501) must not also call Caster twice,
    // as the second call would take 501.
    const int id = nextCaster++;
    Lua("Effect(" + std::to_string(id) + ", " + std::to_string(target) + ", " + effectRow + ")");
    return MakeItem(hero, id);
  }
  int nextCaster = 500;
  HeroSkillBaseItem* Own(HeroCharacter* hero, int32_t skillBaseId = 201) {
    return hero->skillController->GetSkillItemByBaseId(skillBaseId);
  }
  // A seed whose first integer draw over [0, 100) is want.
  static int SeedDrawing(int want) {
    // The search has no upper limit, so want must lie in 0 to 99. It also relies on
    // Random::InitState(seed) starting the shared generator in the same state as a RandomStream
    // built from that seed.
    for (int seed = 1;; ++seed) {
      engine::RandomStream s(static_cast<uint32_t>(seed));
      if (s.Range(0, 100) == want) return seed;
    }
  }
};

// 7 + 2 from the skill + 1 from the bond = 10, which picks plus record 10 with value1_plus 5.
// Without the bond's 1 it would pick record 9 and add 1; without the skill's 2 it would look for
// record 8, which does not exist.
TEST_F(HeroSkillEffectTest, EffectValuesAddTheSkillsAndTheBondsBonusesBeforeTheRecordIsPicked) {
  HeroCharacter* hero = Hero(0);
  auto caster = Caster(hero, "{ base_id = 18, effect_type = 18, param_key = 201, param_value1 = 7 }");
  caster->effectValuePlusDic[18] = 2;
  field->fetterInfo->skillEffectValuePlusDic[caster->info->skillBaseId][18] = 1;
  EXPECT_EQ(caster->GetEffectValue(18, 7), 10);
  EXPECT_EQ(caster->GetEffectValue(19, 7), 7) << "another base";
  caster->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_EQ(Own(hero)->effectValuePlusDic[77], 5) << "plus record 10";
  caster->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_EQ(Own(hero)->effectValuePlusDic[77], 10) << "each release adds again";
}

// The row names skill 201 in param_id and buff state 4 in param_key. Two releases at 20 each sum
// to 40 on skill 201, and that bonus counts only against a monster carrying a buff of state 4,
// such as buff 300.
TEST_F(HeroSkillEffectTest, DamageBonusByBuffAccumulatesOverReleases) {
  HeroCharacter* hero = Hero(0);
  auto caster = Caster(hero, "{ base_id = 41, effect_type = 41, param_id = 201, param_key = 4, param_value1 = 20 }");
  caster->ReleaseSkill();
  caster->ReleaseSkill();
  HeroSkillBaseItem* own = Own(hero);
  EXPECT_EQ(own->damageBonusPlusByMonsterBuff[4], 40);
  MonsterCharacter* bleeding = Monster({0, 300, 0});
  MonsterCharacter* clean = Monster({0, 320, 0});
  bleeding->buffController()->AddBuff(300, 0);
  EXPECT_EQ(own->GetSkillDamageBonusPlus(bleeding), 40);
  EXPECT_EQ(own->GetSkillDamageBonusPlus(clean), 0);
  EXPECT_EQ(caster->GetSkillDamageBonusPlus(bleeding), 0) << "the caster's own skill gained nothing";
}

// The chance 30.9 is cut to 30 before it is compared with a whole draw from 0 to 99, so 29
// executes and 30 does not; against the uncut 30.9 a draw of 30 would still execute.
TEST_F(HeroSkillEffectTest, ExecutionDrawsBelowTheWholeChance) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    int draw;
    bool executes;
  } cases[] = {{0, true}, {29, true}, {30, false}, {99, false}};
  for (const Case& c : cases) {
    MonsterCharacter* m = Monster({0, 300, 0}, 500);
    // A shield does not stop an execution: draws 0 and 29 must still kill.
    m->info->SetValue(Id::Shield, 20.0);
    auto caster = Caster(hero, "{ base_id = 17, effect_type = 17, param_key = 902, param_value1 = 30.9 }", 6);
    const int shown = Shown(902);
    // Seeding comes after the monster and the caster are made, so that no draw during their set-up
    // can use up the wanted first number.
    engine::Random::InitState(SeedDrawing(c.draw));
    caster->OnHandlerSkillEffect(nullptr, 0, true);
    EXPECT_EQ(m->isDead(), c.executes) << "draw " << c.draw;
    EXPECT_EQ(Shown(902) - shown, c.executes ? 1 : 0) << "draw " << c.draw;
    // A survivor would be a second target in the next case and take a draw of its own.
    m->info->SetValue(Id::Hp, 0.0);
  }
}

// Type 505 lists effect 17 in immune_effects. Checking that before drawing keeps the shared random
// sequence the same as if the monster were not there.
TEST_F(HeroSkillEffectTest, AMonsterImmuneToExecutionIsSkippedBeforeTheDraw) {
  HeroCharacter* hero = Hero(0);
  MonsterCharacter* immune = Monster({0, 300, 0}, 500, 505);
  auto caster = Caster(hero, "{ base_id = 17, effect_type = 17, param_key = 902, param_value1 = 100 }", 6);
  engine::Random::InitState(5);
  // A copy of the generator's state, taken after seeding; if the effect step drew nothing, both
  // give the same next number.
  engine::RandomStream expected = engine::Random::shared();
  caster->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_FALSE(immune->isDead());
  EXPECT_EQ(Shown(902), 0);
  EXPECT_EQ(engine::Random::shared().NextUInt(), expected.NextUInt()) << "no draw for it";
  // The largest possible draw, 99, is below a chance of 100. This release has both monsters as
  // targets, so it also shows that the immune one does not keep the other from being executed.
  MonsterCharacter* plain = Monster({0, 320, 0}, 500);
  caster->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_TRUE(plain->isDead()) << "a chance of 100 always executes";
  EXPECT_FALSE(immune->isDead());
}

// Repel acts on the monsters among the effect's targets. With target 1 that is the hero alone and
// nobody is pushed; with target 6 it is both monsters, of which type 505 lists effect 2 as immune.
TEST_F(HeroSkillEffectTest, RepelPushesOnlyMonstersNotImmuneToIt) {
  HeroCharacter* hero = Hero(0);
  MonsterCharacter* plain = Monster({0, 300, 0});
  MonsterCharacter* immune = Monster({0, 320, 0}, 100, 505);
  auto onHero = Caster(hero, "{ base_id = 2, effect_type = 2, param_value1 = 50 }", 1);
  onHero->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_FALSE(plain->moveController->IsInRepalState());
  auto onMonsters = Caster(hero, "{ base_id = 2, effect_type = 2, param_value1 = 50 }", 6);
  onMonsters->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_TRUE(plain->moveController->IsInRepalState());
  EXPECT_FALSE(immune->moveController->IsInRepalState());
}

TEST_F(HeroSkillEffectTest, CoinAndRefreshCostReachTheScriptsAsWhole32BitNumbers) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    const char* row;
    const char* name;
    int32_t value;
  } cases[] = {
      {"{ base_id = 10, effect_type = 10, param_value1 = 12.7 }", "BATTLE_FIELD_COIN_ADD", 12},
      {"{ base_id = 10, effect_type = 10, param_value1 = -3.9 }", "BATTLE_FIELD_COIN_ADD", -3},
      {"{ base_id = 19, effect_type = 19, param_value1 = 7.99 }", "BATTLE_FIELD_REFRESH_COST_RATE_CHANGE", 7},
  };
  for (const Case& c : cases) {
    notes.clear();
    Caster(hero, c.row)->OnHandlerSkillEffect(nullptr, 0, true);
    ASSERT_EQ(notes.size(), 1u) << c.row;
    EXPECT_EQ(notes[0].first, c.name);
    // any_cast on a pointer yields null unless the stored type is exactly int32_t, so a double or
    // a 64-bit integer holding the same number would fail here.
    const int32_t* v = std::any_cast<int32_t>(&notes[0].second);
    ASSERT_NE(v, nullptr) << "a boxed 32-bit integer";
    EXPECT_EQ(*v, c.value);
  }
}

// Effects 81 and 82 share type 8 and run in list order, so the pair 5 and 4 replaces 3 and 10
// instead of adding to it. Types 8, 11, 12, 15 and 16 each fill a record of their own, and the
// second hero's record stays at 0 because the skill targets only its caster.
TEST_F(HeroSkillEffectTest, AttackRateRecordsTakeTheLastPair) {
  HeroCharacter* hero = Hero(0);
  HeroCharacter* other = Hero(1);
  Lua(R"(
    DB.heroSkillEffectCfg[81] = { base_id = 81, effect_type = 8, param_key = 3, param_value1 = 10 }
    DB.heroSkillEffectCfg[82] = { base_id = 82, effect_type = 8, param_key = 5, param_value1 = 4 }
    DB.heroSkillEffectCfg[111] = { base_id = 111, effect_type = 11, param_key = 100, param_value1 = 2 }
    DB.heroSkillEffectCfg[121] = { base_id = 121, effect_type = 12, param_key = 2, param_value1 = 3 }
    DB.heroSkillEffectCfg[151] = { base_id = 151, effect_type = 15, param_key = 1, param_value1 = 6 }
    DB.heroSkillEffectCfg[161] = { base_id = 161, effect_type = 16, param_key = 4, param_value1 = 8 }
    Skill(501, { type = 2, effect_target_type = 1, skill_effect_ids = { 81, 82, 111, 121, 151, 161 } })
  )");
  MakeItem(hero, 501)->OnHandlerSkillEffect(nullptr, 0, true);
  struct Case {
    const AttackRateByExtraParams& record;
    int32_t count;
    double rate;
  } cases[] = {{hero->attackRateByMonster, 5, 4},      {hero->attackRateByCoin, 100, 2},
               {hero->attackRateBySameCampHero, 2, 3}, {hero->attackRateByHero, 1, 6},
               {hero->attackSpeedRateByMonster, 4, 8}, {other->attackRateByMonster, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.record.count, c.count);
    EXPECT_EQ(c.record.attackRate, c.rate);
  }
}

// The cases share one hero and run in order, so later checks build on earlier results: type 6
// raises attack from 100 to 102.5, and the last row must leave that and the global 6 as they are.
// The area id 51.6 is cut to 51 and the hit bonus 1.9 to 1, while attack keeps its fraction.
TEST_F(HeroSkillEffectTest, ImprovementsReachTheTargetsSkillOfTheNamedBase) {
  HeroCharacter* hero = Hero(0);
  HeroSkillBaseItem* own = Own(hero);
  // Skills of type 3 are kept by the passive controller, so skill 202 cannot be fetched through
  // Own.
  HeroSkillBaseItem* passive = hero->passiveSkillController->GetSkillItemByBaseId(202);
  ASSERT_NE(passive, nullptr);
  struct Case {
    const char* row;
    std::function<bool()> changed;
  } cases[] = {
      {"{ base_id = 1, effect_type = 1, param_key = 201, param_value1 = 3 }",
       [&] {
         return own->GetExtraInfoPropValueDouble(Id::SkillDamageRatePlus) == 15 && own->GetSkillBuffIds() ==
                std::vector<int32_t>{300} && own->GetSkillEffectIds() == std::vector<int32_t>{42};
       }},
      {"{ base_id = 1, effect_type = 1, param_key = 201, param_value1 = 99 }",  // no such plus record
       [&] { return own->skillExtraInfo.skillEffectIds.size() == 1; }},
      {"{ base_id = 4, effect_type = 4, param_key = 201, param_value1 = 51.6 }",
       [&] { return own->extraBulletHitParamsId == 51; }},
      {"{ base_id = 5, effect_type = 5, param_id = 201, param_key = 651, param_value1 = 1.9 }",
       [&] { return own->hitParamsPlusDic[651] == 1; }},
      {"{ base_id = 7, effect_type = 7, param_key = 201, param_value1 = 4 }",
       [&] { return own->GetBuffPlusList(300).size() == 1 && own->GetBuffPlusList(300)[0]->lifeTimePlus == 2; }},
      {"{ base_id = 23, effect_type = 23, param_id = 202, param_key = 30, param_value1 = 120 }",
       [&] { return passive->GetBulletDragSpeed() == 30 && passive->GetBulletDragRadius() == 120; }},
      {"{ base_id = 42, effect_type = 42, param_key = 202, param_value1 = 61 }",
       [&] { return passive->extraHitAoeId == 61; }},
      {"{ base_id = 6, effect_type = 6, param_key = 101, param_value1 = 2.5 }",
       [&] { return hero->info->GetValueDouble(Id::Attack) == 102.5; }},
      {"{ base_id = 9, effect_type = 9, param_key = 101, param_value1 = 4 }",
       [&] { return field->GetCampHeroProp(2, 101) == 4; }},
      {"{ base_id = 13, effect_type = 13, param_key = 161, param_value1 = 30 }",
       [&] { return field->globalMonsterProps.GetValueDouble(161) == 30; }},
      {"{ base_id = 14, effect_type = 14, param_key = 101, param_value1 = 6 }",
       [&] { return field->globalHeroProps.GetValueDouble(101) == 6; }},
      {"{ base_id = 3, effect_type = 3, param_key = 101, param_value1 = 6 }",  // a monster type: nothing
       [&] { return field->globalHeroProps.GetValueDouble(101) == 6 && hero->info->GetValueDouble(Id::Attack) == 102.5; }},
  };
  EXPECT_EQ(passive->GetBulletDragSpeed(), 0) << "no drag before a drag effect";
  for (const Case& c : cases) {
    Caster(hero, c.row)->OnHandlerSkillEffect(nullptr, 0, true);
    EXPECT_TRUE(c.changed()) << c.row;
  }
}

// Skill 203 improves itself: effect 3007 brings the buff plus of 2, 3042 the hit area 61 and 3001
// the buff 300. The effects must run before the hit step, as the skill has no buff of its own and
// would otherwise add none on this release. The buff's life time is then 50 + 2 = 52.
TEST_F(HeroSkillEffectTest, ImprovementsOfTheCastersOwnSkillApplyToThisReleasesHitStep) {
  HeroCharacter* hero = Hero(0);
  HeroSkillBaseItem* skill = Own(hero, 203);
  ASSERT_NE(skill, nullptr);
  skill->OnHandlerSkillEffect(nullptr, 0, true);
  EXPECT_EQ(skill->extraHitAoeId, 61);
  EXPECT_EQ(skill->GetSkillBuffIds(), std::vector<int32_t>{300}) << "gained by this release";
  ASSERT_EQ(hero->buffController()->buffs().size(), 1u) << "and added by its hit step";
  EXPECT_EQ(hero->buffController()->buffs()[0]->lifeTime(), 52) << "with the buff plus of the same release";
}

}  // namespace
