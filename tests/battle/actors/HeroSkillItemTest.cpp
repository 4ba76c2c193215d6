// Hero skill items: the start delay, the volleys, the bullet count, captured positions, split
// bullets, the bullet, area and hit steps, and the buffs a skill adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/BattleFieldUtils.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/actors/BuffController.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/GemEffectConfig.h"
#include "tests/battle/actors/HeroSkillFixture.h"

namespace {

using Id = CharacterPropsId;

// Some rows differ in one column so that a test can compare them: 103 and 113 in type, 106 and 116
// in the bullet hit record. Areas 60 to 62 likewise go from no damage, to damage only, to damage
// with the effect step.
constexpr const char* kSkills = R"(
  Skill(101, { type = 1, delay_time = 0.5, ani_bullet_id = 1, ani_bullet_count = 1, ani_bullet_times = 1 })
  Skill(102, { type = 2, ani_bullet_id = 1, ani_bullet_count = 1, ani_bullet_times = 3, ani_bullet_interval = 0.3 })
  Skill(103, { type = 1, ani_bullet_id = 2, ani_bullet_count = 2, ani_bullet_times = 1 })
  Skill(113, { type = 2, ani_bullet_id = 2, ani_bullet_count = 2, ani_bullet_times = 1 })
  Skill(104, { type = 2, delay_time = 0.5, ani_bullet_id = 1, ani_bullet_count = 1, ani_bullet_times = 1,
               need_target = 1, release_target_type = 2, bullet_target_type = 3, attack_distance = 300 })
  Skill(105, { type = 2, ani_bullet_id = 1, ani_bullet_count = 1, ani_bullet_hit_param_id = 50, damage_rate = 100,
               effect_target_type = 8 })
  Skill(106, { type = 2, ani_bullet_id = 1, ani_bullet_hit_param_id = 51, damage_rate = 120, effect_target_type = 8 })
  Skill(116, { type = 2, ani_bullet_id = 1, ani_bullet_hit_param_id = 52, damage_rate = 120, effect_target_type = 8 })
  Skill(107, { type = 2, damage_rate = 100, effect_target_type = 8, buff_ids = { 301 } })
  Skill(108, { type = 2, damage_rate = 100, effect_target_type = 6, hit_aoe_id = 70, hit_effect_id = 900 })
  Skill(109, { type = 2, effect_target_type = 8, buff_ids = { 300 } })
  Skill(110, { type = 2, attack_distance = 50, effect_target_type = 2, effect_target_count = 3, buff_ids = { 300 },
               hit_effect_id = 900, damage_rate = 100, hit_aoe_id = 70 })
  Skill(111, { type = 2, ani_effect_id = 901, ani_effect_delay_time = 0.3 })
  DB.skillBulletHitParamCfg = {
    [50] = { split_bullet_id = 3, split_bullet_count = 2 },
    [51] = { damage_rate = 50, split_bullet_hit_effect_id = 903 },
    [52] = { damage_rate = 50, is_trigger_skill_effect = 1 },
  }
  DB.skillAoeCfg = { [60] = { damage_rate = 0 }, [61] = { damage_rate = 50 },
                     [62] = { damage_rate = 50, is_trigger_skill_effect = 1 }, [70] = { damage_rate = 100 } }
  DB.buffCfg = { [300] = { base_id = 300, group_id = 300, state = 3, life_time = 5 },
                 [301] = { base_id = 301, group_id = 301, state = 0, life_time = 5 } }
  DB.gemEffectCfg = { [1] = { effect_type = 2, param_key1 = 601, param_value1 = 1 } }
)";

class HeroSkillItemTest : public HeroSkillTest {
 protected:
  // These rows come after the shared ones, because they call the Skill function defined there and
  // replace the empty tables it sets.
  void SetUp() override {
    HeroSkillTest::SetUp();
    Lua(kSkills);
  }
  static std::vector<float> Times(const RecordingSkill& s) {
    std::vector<float> out;
    for (const auto& b : s.bullets) out.push_back(b.time);
    return out;
  }
};

// The cd is 100 / attack speed. Speed 250 gives 0.4 and shortens the configured delay of 0.5 to
// 0.2; speed 66.7 gives 1.5, and there the delay stays 0.5 instead of growing with the cd.
TEST_F(HeroSkillItemTest, ANormalAttacksStartDelayShrinksWithAFastAttack) {
  struct Case {
    double attackSpeed;  // cd 0.4 and 1.5
    float expectedDelay;
  } cases[] = {{250, 0.2f}, {100.0 / 1.5, 0.5f}};
  for (const Case& c : cases) {
    HeroCharacter* hero = Hero(0, {{Id::AttackSpeed, c.attackSpeed}});
    auto skill = MakeItem(hero, 101);
    const float start = field->fightTickUtils->curTime;
    skill->ReleaseSkill();
    EXPECT_TRUE(skill->bullets.empty()) << "nothing before the delay";
    // Runs past the longer delay of 0.5 in both cases, so a second, unwanted bullet would be
    // recorded too. The tolerance of 0.011 below is one tick of 0.01 and a little rounding.
    RunTo(start + 0.8f, 0.01f);
    ASSERT_EQ(skill->bullets.size(), 1u) << c.attackSpeed;
    EXPECT_NEAR(skill->bullets[0].time - start, c.expectedDelay, 0.011) << "cd " << skill->cd;
  }
}

// Skill 102 has no start delay, so its first volley falls inside ReleaseSkill and the other two
// follow at about 0.3 and 0.6.
TEST_F(HeroSkillItemTest, VolleysFollowTheIntervalAndStopWhenTheHeroGoes) {
  HeroCharacter* hero = Hero(0);
  auto skill = MakeItem(hero, 102);
  const float start = field->fightTickUtils->curTime;
  skill->ReleaseSkill();
  RunTo(start + 1.5f, 0.01f);
  std::vector<float> t = Times(*skill);
  ASSERT_EQ(t.size(), 3u);
  // Each repeat counts from the tick of the one before: one tick of slack per step.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(t[i] - start, 0.3f * i, 0.011 * (i + 1)) << i;

  // Released again; the hero leaves the field after the first volley.
  skill->bullets.clear();
  skill->ReleaseSkill();
  ASSERT_EQ(skill->bullets.size(), 1u);
  // The test still holds the skill item, so the series ends here because the hero is gone and not
  // because the item was destroyed.
  field->characterManager->RemoveCharacter(hero->info->id);
  RunTo(field->fightTickUtils->curTime + 1.0f);
  EXPECT_EQ(skill->bullets.size(), 1u) << "no volley without its hero";

  // OnRemove cancels the running series itself.
  HeroCharacter* other = Hero(1);
  auto second = MakeItem(other, 102);
  second->ReleaseSkill();
  // Read before OnRemove, so that the last loop can look for this very timer. Counting bullets
  // alone would not tell a cancelled timer from one that still runs and does nothing.
  const uint32_t timer = second->timerId();
  ASSERT_NE(timer, 0u);
  second->OnRemove();
  RunTo(field->fightTickUtils->curTime + 1.0f);
  EXPECT_EQ(second->bullets.size(), 1u);
  for (const auto& item : field->fightTickUtils->itemList()) EXPECT_NE(item->id, timer);
}

// A plain item is used, since a recording one could not be asked after it is destroyed; the proof
// is that no bullet of configuration 1 exists in the scene. The start is due after at most 0.5,
// well within the 1.0 that the clock runs on.
TEST_F(HeroSkillItemTest, ADelayedStartOutlivingItsSkillDoesNothing) {
  HeroCharacter* hero = Hero(0);
  auto skill = MakeItem<HeroSkillItem>(hero, 101);
  skill->ReleaseSkill();
  EXPECT_EQ(field->fightTickUtils->itemList().size(), 1u) << "the delayed start waits";
  field->characterManager->RemoveCharacter(hero->info->id);
  // Drops the test's own reference while the delayed start is still queued, so the callback must
  // cope with an item that no longer exists.
  skill.reset();  // the hero's skill list goes with the hero
  RunTo(field->fightTickUtils->curTime + 1.0f);
  EXPECT_TRUE(Bullets(1).empty());
}

// Both skills start from 2 bullets and gain 1 from the gem through property 601. The develop bonus
// adds 1 more to skill 103, of type 1, giving 4, but not to 113, of type 2, which stays at 3.
TEST_F(HeroSkillItemTest, BulletCountAddsTheGemAndTheNormalAttacksDevelopBonus) {
  HeroCharacter* hero = Hero(0);
  field->gemEffectController->OnHandleHeroPropsToAll(GemEffectConfig::GetGemEffectItemConfig(1));
  field->developEffectMgr->heroProps.SetValue(Id::AttackBulletCountPlus, 1.0);
  struct Case {
    int32_t skillId;
    int expected;
  } cases[] = {{103, 4}, {113, 3}};  // 606 counts for a normal attack only
  for (const Case& c : cases) {
    auto skill = MakeItem(hero, c.skillId);
    EXPECT_EQ(skill->GetBulletCount(), c.expected) << c.skillId;
    skill->ReleaseSkill();
    ASSERT_EQ(skill->bullets.size(), static_cast<size_t>(c.expected)) << c.skillId;
    for (int i = 0; i < c.expected; ++i) EXPECT_EQ(skill->bullets[i].index, i);
  }
  // Without a target each bullet flies up turned by its angle (-15, 0, 15, 30).
  std::vector<HeroBulletCharacter*> bullets = Bullets(2);
  // Both skills use bullet 2, so the list holds the bullets of both releases; the first four are
  // those of skill 103, which was released first.
  ASSERT_GE(bullets.size(), 4u);
  const float angles[] = {-15, 0, 15, 30};
  for (int i = 0; i < 4; ++i) {
    engine::Vector3 want = BattleFieldUtils::RotationZ(engine::Vector3::up(), angles[i]);
    EXPECT_NEAR(bullets[i]->GetDirection().x, want.x, 1e-5) << i;
    EXPECT_NEAR(bullets[i]->GetDirection().y, want.y, 1e-5) << i;
  }
}

// The position is captured at release, but it only serves if the target is dead when the delay
// ends. A living target is asked again, so the bullet goes to (-60, 150, 0), where it stands by
// then, and not to the captured (40, 200, 0).
TEST_F(HeroSkillItemTest, ATargetDeadDuringTheDelayLeavesTheBulletsTheCapturedPosition) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    bool dies;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    MonsterCharacter* target = Monster({40, 200, 0});
    auto skill = MakeItem(hero, 104);
    skill->ReleaseSkill();
    ASSERT_EQ(skill->targetPosCache().size(), 1u);
    EXPECT_EQ(skill->targetPosCache()[0], engine::Vector3(40, 200, 0));
    if (c.dies)
      target->info->SetValue(Id::Hp, 0.0);
    else
      target->transform()->localPosition = engine::Vector3(-60, 150, 0);
    // 0.25 + 0.3 = 0.55 takes the clock past the delay of 0.5 in two steps, with the start still
    // waiting after the first.
    field->fightTickUtils->Update(0.25f);  // the clock alone: nothing walks
    field->fightTickUtils->Update(0.3f);
    ASSERT_EQ(skill->bullets.size(), 1u);
    std::vector<HeroBulletCharacter*> bullets = Bullets(1);
    ASSERT_FALSE(bullets.empty());
    const engine::Vector3 want = c.dies ? engine::Vector3(40, 200, 0) : engine::Vector3(-60, 150, 0);
    // The newest bullet is the last child; the one from the earlier case may still be in the list
    // before it.
    EXPECT_EQ(bullets.back()->GetEndPosition(), want) << (c.dies ? "captured" : "the live target now");
    // Leaves no living monster behind that the next case's release could choose as its target.
    target->info->SetValue(Id::Hp, 0.0);
  }
}

// Record 50 splits into 2 bullets, and only the whole part of the bonus counts: 1.9 adds 1 and
// gives 3, -1 gives 1. The angles turn clockwise from the direction of the hit, so 90 from up
// points right.
TEST_F(HeroSkillItemTest, SplitBulletsCountTheWholePlusAndTurnTheHitDirection) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    bool withPlus;
    double plus;
    int expected;
  } cases[] = {{false, 0, 2}, {true, 1.9, 3}, {true, -1, 1}};
  for (const Case& c : cases) {
    MonsterCharacter* m = Monster({0, 300, 0}, 1e6);
    auto skill = MakeItem(hero, 105);
    if (c.withPlus) skill->hitParamsPlusDic[Id::SplitBulletCountPlus] = c.plus;
    // Split bullets of earlier cases stay in the scene, so the new ones are counted from here and
    // found at the indices from before on.
    const size_t before = Bullets(3).size();
    skill->OnHandlerSkillBulletHitEffect(1, m, engine::Vector3::up(), 0);
    std::vector<HeroBulletCharacter*> split = Bullets(3);
    ASSERT_EQ(split.size() - before, static_cast<size_t>(c.expected)) << c.plus;
    // Angles 90, -90, 180 from up: right, left, down; each placed on the monster.
    const engine::Vector3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int j = 0; j < c.expected; ++j) {
      HeroBulletCharacter* b = split[before + j];
      EXPECT_NEAR(b->GetDirection().x, dirs[j].x, 1e-5);
      EXPECT_NEAR(b->GetDirection().y, dirs[j].y, 1e-5);
      EXPECT_EQ(b->transform()->position(), m->transform()->position());
      EXPECT_EQ(b->ownerId, hero->info->id);
      EXPECT_EQ(b->skillItem(), skill.get());
    }
    EXPECT_EQ(skill->effectRates, std::vector<double>{100}) << "the own bullet runs the effect step";
    m->info->SetValue(Id::Hp, 0.0);
  }
}

// Bullet 3 is not the skill's own bullet 1, so the hit is treated as one of a split bullet and
// scaled by its record: (120 + 10) x 50 / 100 = 65. For skill 116 the scaled rate goes to the
// effect step, and the single damage entry shows that the hit is not dealt twice.
TEST_F(HeroSkillItemTest, ASplitBulletDealsTheHitRecordsShareOfTheRate) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    int32_t skillId;
    double ratePlus;
    std::vector<double> damage, effects;
  } cases[] = {
      {106, 0, {60}, {}},     // (120 + 0) x 50 / 100
      {106, 10, {65}, {}},
      {116, 0, {60}, {60}},   // the record runs the effect step instead, whose hit step deals it
  };
  for (const Case& c : cases) {
    MonsterCharacter* m = Monster({0, 300, 0}, 1e6);
    auto skill = MakeItem(hero, c.skillId);
    skill->OnHandlerSkillBulletHitEffect(3, m, engine::Vector3::up(), c.ratePlus);
    EXPECT_EQ(skill->damageRates, c.damage) << c.skillId << " +" << c.ratePlus;
    EXPECT_EQ(skill->effectRates, c.effects) << c.skillId;
    EXPECT_LT(Hp(m), 1e6) << "damage dealt";
    // A split bullet may arrive without a target. The call must return quietly, and the count of
    // effect 903 at the end shows that it displays no hit effect either.
    skill->OnHandlerSkillBulletHitEffect(3, nullptr, engine::Vector3::up(), 0);
    m->info->SetValue(Id::Hp, 0.0);
  }
  // One for each of the two cases of skill 106; record 52 of skill 116 names no split hit effect.
  EXPECT_EQ(Shown(903), 2) << "the split hit effect without the effect step";
}

// The skill's rate of 100 is scaled by the area's 50 to 50. Buff 301 is added only by area 62,
// because buffs come with the effect step, and area 61 deals its damage without that step.
TEST_F(HeroSkillItemTest, AnAreaOfRateZeroWithoutTheEffectStepDoesNothing) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    int32_t aoeId;
    std::vector<double> damage, effects;
    bool buffed;
  } cases[] = {
      {60, {}, {}, false},
      {61, {50}, {}, false},
      {62, {50}, {50}, true},
  };
  for (const Case& c : cases) {
    MonsterCharacter* m = Monster({0, 300, 0}, 1e6);
    MonsterCharacter* dead = Monster({0, 310, 0}, 0);
    auto skill = MakeItem(hero, 107);
    // The dead monster and the null entry must be skipped: the expected lists hold one rate at
    // most, which belongs to the living monster.
    skill->OnHandlerSkillAoeHitEffect({m, dead, nullptr}, c.aoeId, 0);
    EXPECT_EQ(skill->damageRates, c.damage) << c.aoeId;
    EXPECT_EQ(skill->effectRates, c.effects) << c.aoeId;
    EXPECT_EQ(Hp(m) < 1e6, !c.damage.empty()) << c.aoeId;
    EXPECT_EQ(m->buffController()->buffs().size(), c.buffed ? 1u : 0u) << c.aoeId;
    m->info->SetValue(Id::Hp, 0.0);
  }
}

// A direct effect step places one hit area on each target, whereas a step started by a bullet or
// an area places none. Without that rule the hit of an area could create further areas without
// end.
TEST_F(HeroSkillItemTest, OnlyADirectHitStepCreatesHitAreas) {
  HeroCharacter* hero = Hero(0);
  MonsterCharacter* a = Monster({-50, 300, 0}, 1e6);
  MonsterCharacter* b = Monster({50, 320, 0}, 1e6);
  Monster({0, 330, 0}, 0);  // dead: no target
  auto skill = MakeItem(hero, 108);
  skill->ReleaseSkill();  // no bullet, no area: the direct effect step at once
  EXPECT_EQ(skill->hitAoes, (std::vector<engine::Vector3>{a->transform()->localPosition, b->transform()->localPosition}));
  EXPECT_EQ(skill->lastTargetIds(), (std::vector<int32_t>{a->info->id, b->info->id}));
  EXPECT_EQ(Shown(900), 2);
  EXPECT_EQ(skill->damageRates, (std::vector<double>{100, 100}));

  struct Case {
    const char* from;
    std::function<void()> hit;
  } cases[] = {
      {"bullet", [&] { skill->OnHandlerSkillBulletHitEffect(1, a, engine::Vector3::up(), 0); }},
      {"area", [&] { skill->OnHandlerSkillEffect(a, 100, false); }},
  };
  for (const Case& c : cases) {
    skill->hitAoes.clear();
    c.hit();
    EXPECT_TRUE(skill->hitAoes.empty()) << c.from;
    EXPECT_EQ(skill->lastTargetIds().size(), 2u) << c.from;
  }
  // The extra area takes the place of area 70 and is not added to it: two targets still give two
  // areas, not four.
  skill->extraHitAoeId = 61;
  skill->hitAoes.clear();
  skill->OnHandlerSkillEffect(nullptr, 100, true);
  EXPECT_EQ(skill->hitAoes.size(), 2u);
}

// The monster stands 400 away and the skill reaches 50. Skill 110 has a buff, a hit effect, damage
// and a hit area, and the step is a direct one, so a target chosen in spite of the range would
// show up in the checks below.
TEST_F(HeroSkillItemTest, RandomMonsterWithNoneInRangeAppliesNothing) {
  HeroCharacter* hero = Hero(0);
  MonsterCharacter* far = Monster({0, 400, 0}, 1e6);
  auto skill = MakeItem(hero, 110);
  skill->OnHandlerSkillEffect(nullptr, 100, true);
  EXPECT_TRUE(skill->lastTargetIds().empty());
  EXPECT_TRUE(skill->damageRates.empty());
  EXPECT_TRUE(skill->hitAoes.empty());
  EXPECT_EQ(Shown(900), 0);
  EXPECT_TRUE(far->buffController()->buffs().empty());
  EXPECT_EQ(Hp(far), 1e6);
}

// Buff 300 has state 3, which type 505 lists in immune_states. The develop immunity to state 3
// protects an ordinary monster in the same way, but neither rule applies to a hero, who gets the
// buff even while that immunity is set.
TEST_F(HeroSkillItemTest, AStateBuffSkipsAnImmuneMonsterOnly) {
  HeroCharacter* hero = Hero(0);
  struct Case {
    const char* who;
    int32_t typeId;  // 0: the hero
    bool developImmune;
    size_t buffs;
  } cases[] = {{"immune monster", 505, false, 0}, {"monster", 501, false, 1}, {"hero", 0, false, 1},
               {"develop immunity", 501, true, 0}, {"hero with develop immunity", 0, true, 1}};
  for (const Case& c : cases) {
    // The set belongs to the field and lasts over the cases, so an immunity from an earlier case
    // would otherwise carry over.
    field->developEffectMgr->monsterImmuneBuffTypes.clear();
    if (c.developImmune) field->developEffectMgr->monsterImmuneBuffTypes.insert(3);
    // The cast gives both branches a common type, as pointers to two different derived classes
    // have none. The hero goes on slot 3, so the target is not the caster on slot 0.
    BaseCharacter* target = c.typeId ? static_cast<BaseCharacter*>(Monster({0, 300, 0}, 100, c.typeId)) : Hero(3);
    auto skill = MakeItem(hero, 109);
    skill->AddBuffToTarget(target);
    EXPECT_EQ(target->buffController()->buffs().size(), c.buffs) << c.who;
    target->buffController()->RemoveAllBuff();
  }
}

// The delay of 0.3 is checked from both sides, at 0.29 and at 0.32 in ticks of 0.01, so an effect
// shown at once or one tick early fails as well as one that is never shown.
TEST_F(HeroSkillItemTest, TheAnimationEffectWaitsItsDelay) {
  HeroCharacter* hero = Hero(0);
  auto skill = MakeItem(hero, 111);
  const float start = field->fightTickUtils->curTime;
  skill->ReleaseSkill();
  EXPECT_EQ(Shown(901), 0);
  RunTo(start + 0.29f, 0.01f);
  EXPECT_EQ(Shown(901), 0);
  RunTo(start + 0.32f, 0.01f);
  EXPECT_EQ(Shown(901), 1);
  EXPECT_TRUE(skill->aniEffectThing.get());
}

}  // namespace
