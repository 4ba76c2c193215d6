/*
 * Puts a wall actor through hits, heals, clock ticks and engine frames, then checks its hit
 * points, spine loop, damage tips, notes and the battle record. A hit enters through OnHurt, which
 * may ignore it, let the shield take it or lower the hit points; the loop, the shake and the timed
 * immunity follow from that. The fight speed, the gem data and the record live in objects shared
 * with the wall, so they are set before the step that uses them.
 */
#include "sound/SoundManager.h"
#include <gtest/gtest.h>

#include "battle/actors/WallCharacter.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

// Sent when a hit reaches the shield or the hit points, and on the percentage heal, but not for an
// ignored hit, so its count tells the two apart.
constexpr const char* kHpChange = "BATTLE_FIELD_WALL_HP_CHANGE";

class WallCharacterTest : public ActorTest {
 protected:
  double Hp(WallCharacter* w) { return w->info->GetValueDouble(CharacterPropsId::Hp); }
  // The animation the spine really runs, while animaName() is the name the wall holds; checking
  // both catches a name changed without a switch.
  std::string Playing() { return spine->state().currentAnimationName(); }
};

TEST_F(WallCharacterTest, BindingCollectsEachMaterialOnceAndPlaysTheHealthyLoop) {
  WallCharacter* wall = MakeWall(1000, 1000);
  EXPECT_EQ(wall->wallMaterials().size(), 1u);
  EXPECT_EQ(wall->animaName(), "LoopA");
  EXPECT_EQ(Playing(), "LoopA");
  EXPECT_EQ(spine->afterUpdateCount(), 1);
}

// The count is of hits absorbed, not of hits received. With an allowance of 2, the first two are
// free and the third costs 10; raising it to 3 frees the fourth, and the fifth costs 10. Had the
// third used up a count, the fourth would have cost 10 too.
TEST_F(WallCharacterTest, ImmuneCountAbsorbsTheFirstHitsAndABonusRaisesIt) {
  WallCharacter* wall = MakeWall(1000, 1000);
  wall->info->SetValue(CharacterPropsId::ImmuneDamageTimes, 2);
  for (int i = 0; i < 2; ++i) wall->OnHurt(10, false, true, true);
  EXPECT_DOUBLE_EQ(Hp(wall), 1000);
  EXPECT_EQ(CountNotes(kHpChange), 0);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterTotalDamageToWall, 0);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterAttackTimes, 2);
  EXPECT_FALSE(wall->isPlayAffectedAnima());
  EXPECT_EQ(TipCount(), 0);
  wall->OnHurt(10, false, true, true);
  EXPECT_DOUBLE_EQ(Hp(wall), 990);
  wall->info->SetValue(CharacterPropsId::ImmuneDamageTimesPlus, 1);
  wall->OnHurt(10, false, true, true);
  EXPECT_DOUBLE_EQ(Hp(wall), 990);
  wall->OnHurt(10, false, true, true);
  EXPECT_DOUBLE_EQ(Hp(wall), 980);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterAttackTimes, 5);
  EXPECT_EQ(CountNotes(kHpChange), 2);
}

TEST_F(WallCharacterTest, ChanceToIgnoreHits) {
  struct Case {
    double rate, ratePlus;
    int taken;  // of 50 hits
  };
  // The two rates add up as percentages, so 60 + 40 lets no hit through. Sums of 0 and 100 make
  // the result certain whatever is drawn.
  const Case cases[] = {{0, 0, 50}, {60, 40, 0}, {100, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate + c.ratePlus);
    WallCharacter* wall = MakeWall(100000, 100000);
    wall->info->SetValue(CharacterPropsId::ImmuneDamageRate, c.rate);
    wall->info->SetValue(CharacterPropsId::ImmuneDamageRatePlus, c.ratePlus);
    for (int i = 0; i < 50; ++i) wall->OnHurt(1, false, false, true);
    EXPECT_DOUBLE_EQ(Hp(wall), 100000 - c.taken);
  }
}

TEST_F(WallCharacterTest, AShieldAbsorbedHitStillNotifiesAndRecordsTheFullHit) {
  // The shield of 100 takes all 30, so 70 remain. The tip shows what reached the hit points, the
  // record what was dealt.
  WallCharacter* wall = MakeWall(1000, 1000, 100);
  wall->OnHurt(30, false, true, true);
  EXPECT_EQ(LastTip(), "-0");
  // Every hit sounds from the battle sounds' folder.
  ASSERT_FALSE(SoundManager::ins()->soundList.empty());
  EXPECT_EQ(SoundManager::ins()->soundList.back()->url, "Sound/PlayerSkill/wall_hurt.tavno3d");
  EXPECT_DOUBLE_EQ(Hp(wall), 1000);
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(CharacterPropsId::Shield), 70);
  EXPECT_EQ(CountNotes(kHpChange), 1);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterTotalDamageToWall, 30);
  EXPECT_TRUE(wall->isPlayAffectedAnima());
  // Past the shield: the record still takes the hit as passed in.
  wall->OnHurt(100, true, true, true);
  // The 70 left in the shield go first: 100 - 70 = 30 come off the hit points, and the record
  // stands at 30 + 100.
  EXPECT_EQ(LastTip(), "-30");
  EXPECT_DOUBLE_EQ(Hp(wall), 970);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterTotalDamageToWall, 130);
}

// LoopA needs more than 70 % and LoopB more than 40 %, so each limit belongs to the lower loop.
// The hit points run 1000, 800, 700, 410, 400, 710, -90, -140; they are not held at zero.
TEST_F(WallCharacterTest, StateLoopsSwitchAtSeventyAndFortyPercent) {
  struct Step {
    const char* name;
    int hurt;  // 0: heal
    int heal;
    const char* loop;
  };
  const Step steps[] = {
      {"to 80 %", 200, 0, "LoopA"},   {"exactly 70 %", 100, 0, "LoopB"}, {"to 41 %", 290, 0, "LoopB"},
      {"exactly 40 %", 10, 0, "LoopC"}, {"a heal to 71 %", 0, 310, "LoopA"}, {"at zero", 800, 0, "LoopC"},
      {"a hit below zero runs the same steps", 50, 0, "LoopC"},
  };
  WallCharacter* wall = MakeWall(1000, 1000);
  std::string last = "LoopA";
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Moves the track off zero, so that a restart, which puts its time back to 0, differs from a
    // loop left running.
    spine->Update(0.25f);
    float before = spine->state().GetCurrent(0)->trackTime;
    if (s.hurt)
      wall->OnHurt(s.hurt, false, false, true);
    else
      wall->RecoverHp(s.heal);
    EXPECT_EQ(wall->animaName(), s.loop);
    EXPECT_EQ(Playing(), s.loop);
    // Restarted only when the name changes.
    float expected = last == s.loop ? before : 0.0f;
    EXPECT_FLOAT_EQ(spine->state().GetCurrent(0)->trackTime, expected);
    last = s.loop;
  }
  EXPECT_DOUBLE_EQ(Hp(wall), -140);
  EXPECT_DOUBLE_EQ(wall->GetCurHpRate(), -0.14);
}

TEST_F(WallCharacterTest, PercentageHealSendsTheChangeAndHealsTheMaximumShare) {
  WallCharacter* wall = MakeWall(500, 1000);
  // A double is a percentage of the maximum: 500 + 1000 * 10 / 100 = 600. An int, as in the loop
  // steps, is a plain amount, so the decimal point matters here.
  wall->RecoverHp(10.0);
  EXPECT_DOUBLE_EQ(Hp(wall), 600);
  EXPECT_EQ(CountNotes(kHpChange), 1);
}

TEST_F(WallCharacterTest, ShakeAndFlashRunOnRealTimeTimesTheFightSpeed) {
  struct Case {
    float speed;
    float shakeSeconds;
  };
  const Case cases[] = {{1, 0.3f}, {2, 0.15f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    WallCharacter* wall = MakeWall(1000, 1000);
    field->fightTickUtils->timeScale = c.speed;
    engine::Vector3 rest = wallRoot->transform()->localPosition;
    wall->OnHurt(10, false, false, true);
    ASSERT_TRUE(wall->isPlayAffectedAnima());
    int tweens = engine::Tweens::activeCount();
    wall->OnHurt(10, false, false, true);  // no second shake while one runs
    EXPECT_EQ(engine::Tweens::activeCount(), tweens);

    float start = engine::Time::realtimeSinceStartup();
    // Stays -1 if red is never seen, which then fails the comparison with 0.2 / speed.
    float reachedRed = -1;
    float backToWhite = -1;
    bool moved = false;
    // The bound ends the loop even if the shake does not; at 1/30 s a frame, 0.3 s takes about 9
    // frames.
    for (int i = 0; i < 60 && wall->isPlayAffectedAnima(); ++i) {
      engine::Application::RunFrame();
      float t = engine::Time::realtimeSinceStartup() - start;
      if (reachedRed < 0 && wall->tempColor() == engine::Color(0.7490196f, 0, 0, 1)) reachedRed = t;
      if (reachedRed >= 0 && backToWhite < 0 && wall->tempColor() == engine::Color(1, 1, 1, 1)) backToWhite = t;
      if (!(wallRoot->transform()->localPosition == rest)) moved = true;
    }
    float ended = engine::Time::realtimeSinceStartup() - start;
    const float frame = 1.0f / 30;
    EXPECT_TRUE(moved);
    EXPECT_FALSE(wall->isPlayAffectedAnima());
    EXPECT_NEAR(ended, c.shakeSeconds, 2 * frame);
    EXPECT_NEAR(reachedRed, 0.2f / c.speed, 1.5f * frame);
    EXPECT_EQ(material->GetColor("_BaseColor"), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(wallRoot->transform()->localPosition, rest);
    (void)backToWhite;
    // The next battle's wall: a fresh one on a fresh root.
    engine::DestroyImmediate(wall->gameObject());
    // Goes from the last child down, so that a removal does not shift the indexes still to come.
    for (int i = wallRoot->transform()->childCount() - 1; i >= 0; --i)
      engine::DestroyImmediate(wallRoot->transform()->GetChild(i)->gameObject());
  }
}

TEST_F(WallCharacterTest, TheFallLogsGameOverAndEndsTheBattleOnce) {
  WallCharacter* wall = MakeWall(10, 1000);
  wall->OnHurt(20, false, false, true);
  ASSERT_TRUE(wall->isDead());
  wall->OnDead();
  wall->OnHurt(20, false, false, true);
  wall->OnDead();
  // A repeated OnDead may log again, but the end of the battle must be sent only once.
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Game Over"), 2);
  ASSERT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 1);
  for (const auto& [name, body] : notes)
    if (name == "BATTLE_FIELD_GAME_END") {
      EXPECT_FALSE(std::any_cast<bool>(body));
    }
  EXPECT_TRUE(field->isPause);
}

TEST_F(WallCharacterTest, HitPointThresholdsGrantTheirImmuneSpanOnce) {
  Lua(R"(DB.gemEffectCfg = {
    [1] = {base_id = 1, effect_type = 18, param_key = 50, param_value1 = 3},
    [2] = {base_id = 2, effect_type = 18, param_key = 30, param_value1 = 2},
  })");
  // The ids come before Init, and Init before MakeWall, because the wall holds its own copy of the
  // spans once it is made.
  BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{1, 2});
  field->gemEffectController->Init();
  WallCharacter* wall = MakeWall(600, 1000);
  ASSERT_EQ(wall->immuneTimeList().size(), 2u);
  // The gems' list is copied: a later change of theirs does not reach the wall.
  BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{});

  // The hit that sets off a span is itself taken in full. At 20 % both limits are passed, yet only
  // one entry is used up.
  wall->OnHurt(400, false, false, true);  // 60 % -> 20 %: the first entry in order, 50 %
  EXPECT_DOUBLE_EQ(Hp(wall), 200);
  EXPECT_FLOAT_EQ(wall->immuneEndTime(), 3);
  ASSERT_EQ(wall->immuneTimeList().size(), 1u);
  EXPECT_EQ(wall->immuneTimeList()[0].first, 30);

  Tick(1);
  wall->OnHurt(50, false, true, true);  // inside the span: ignored, only counted
  EXPECT_DOUBLE_EQ(Hp(wall), 200);
  EXPECT_EQ(CountNotes(kHpChange), 1);
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterAttackTimes, 2);

  Tick(2.5f);
  // The rate goes from 20 % to 19 %, both under 30: an entry asks where the rate stands, not
  // whether this hit crossed the limit.
  wall->OnHurt(10, false, false, true);  // after the span: the 30 % entry
  EXPECT_DOUBLE_EQ(Hp(wall), 190);
  EXPECT_FLOAT_EQ(wall->immuneEndTime(), 3.5f + 2);
  EXPECT_TRUE(wall->immuneTimeList().empty());
  // The ids sit in a shared object, so they are cleared for the tests that follow.
  BattleFieldCSData::ins()->SetGemEffectIds(std::vector<int32_t>{});
}

}  // namespace
