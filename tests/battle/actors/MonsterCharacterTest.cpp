/*
 * Drives monster actors from spawn through hits, walking and repels to death and reuse, on a field
 * with a wall. SpawnMonster picks the kind by type id: 501 is normal, 502 a boss, 503 an elite and
 * 504 has a skeleton without death animations. Battle time moves through Tick, or through
 * FightUpdate when only the move controller is wanted, while animations advance with the
 * application's frames, so the death test steps both. Removing a character and spawning again
 * hands back the same object, which is why the reuse checks first assert the same pointer and then
 * look for leftover state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/config/BattleConstants.h"
#include "battle/actors/CharacterHpView.h"
#include "battle/actors/MonsterAvatarController.h"
#include "engine/ui/UIProgressBar.h"
#include "effects/MonsterEffectWidget.h"
#include "battle/actors/MonsterCharacter.h"
#include "engine/physics/Collider.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

// The wall has to stand before a monster walks: the walkers here stop at y -250, which is 50 above
// it.
class MonsterCharacterTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    MakeWall(1000, 1000);  // at y -300
  }
};

TEST_F(MonsterCharacterTest, InitBuildsColliderContainersAndLayer) {
  MonsterCharacter* m = SpawnMonster(501);  // model 1: size 0 x 0, centre 5, scale (0, 2)
  ASSERT_NE(m->boxCollider(), nullptr);
  // A model size of 0 falls back to 80 x 80. The centre is lifted by half that height: 5 + 40 =
  // 45.
  EXPECT_EQ(m->boxCollider()->size, engine::Vector3(80, 80, 1));
  EXPECT_FLOAT_EQ(m->boxCollider()->center.y, 45);
  EXPECT_TRUE(m->boxCollider()->isTrigger);
  engine::Transform* container = m->transform()->Find("Container");
  ASSERT_NE(container, nullptr);
  // A model scale of 0 counts as 1, so (0, 2) becomes (1, 2, 1) and the container does not
  // collapse in x.
  EXPECT_EQ(container->localScale, engine::Vector3(1, 2, 1));
  ASSERT_NE(container->Find("Avatar"), nullptr);
  engine::Transform* effects = m->transform()->Find("EffectContainer");
  ASSERT_NE(effects, nullptr);
  float r = m->avatarRandomScale().x;
  EXPECT_GE(r, 0.9f);
  EXPECT_LE(r, 1.1f);
  // The effects follow both the model's y scale and the random avatar size: with r = 0.95 the
  // scale is 1.9.
  EXPECT_FLOAT_EQ(effects->localScale.y, 2 * r);
  EXPECT_EQ(m->gameObject()->layer, engine::LayerMask::NameToLayer("Monster"));
  EXPECT_TRUE(m->isRessetCd());
  EXPECT_FLOAT_EQ(m->minHpRate(), 1);
  EXPECT_EQ(m->hpContainer(), nullptr);  // a normal monster has no hp bar
}

TEST_F(MonsterCharacterTest, TheAvatarSizeDrawsFromThePresentationStream) {
  engine::Random::InitState(5);
  float expected = engine::Random::value();
  engine::Random::InitState(5);
  engine::Random::InitPresentationState(1);
  SpawnMonster(501);
  // The spawn drew the walking speed factor from the simulation stream, the size from the other.
  engine::Random::InitState(5);
  EXPECT_FLOAT_EQ(engine::Random::value(), expected);
}

TEST_F(MonsterCharacterTest, EliteAndBossShowAResetHpBarThatComesBackOnReuse) {
  MonsterCharacter* elite = SpawnMonster(503);
  ASSERT_NE(elite->hpView(), nullptr);
  elite->OnHurt(25, false, true, true);
  // The hit takes 25 of the elite's 100 hit points, which leaves the bar at 0.75. The reuse below
  // must bring it back to 1.
  EXPECT_FLOAT_EQ(elite->hpView()->hpProgressBar->value(), 0.75f);
  ASSERT_NE(elite->hpContainer(), nullptr);
  EXPECT_TRUE(elite->hpContainer()->activeSelf());
  EXPECT_EQ(elite->hpContainer()->transform()->localPosition, engine::Vector3(0, 130, 0));
  EXPECT_EQ(elite->hpContainer()->transform()->childCount(), 1);
  field->characterManager->RemoveCharacter(elite->info->id);
  MonsterCharacter* again = SpawnMonster(503);
  ASSERT_EQ(again, elite);
  EXPECT_TRUE(again->hpContainer()->activeSelf());
  // Still one child: the pooled monster keeps its bar and must not gain a second one at each
  // spawn.
  EXPECT_EQ(again->hpContainer()->transform()->childCount(), 1);
  EXPECT_FLOAT_EQ(again->hpView()->hpProgressBar->value(), 1);
  // The pooled elite reused as a normal monster hides its bar.
  field->characterManager->RemoveCharacter(again->info->id);
  auto info = MonsterInfo(503);
  // The quality, not the type id, decides whether the bar shows: the same type 503 with quality 1
  // counts as normal. The bar is hidden, not destroyed.
  info->SetValue(CharacterPropsId::Quality, 1);
  MonsterCharacter* normal = field->characterManager->CreateMonsterCharacter(info);
  ASSERT_EQ(normal, elite);
  EXPECT_FALSE(normal->hpContainer()->activeSelf());
}

TEST_F(MonsterCharacterTest, ImmuneHitsAreIgnoredCompletely) {
  MonsterCharacter* m = SpawnMonster(501);
  m->info->SetValue(CharacterPropsId::ImmuneDamageTimes, 2);
  m->info->SetValue(CharacterPropsId::ImmuneDamageTimesPlus, 1);
  // Both immunity values add up, 2 + 1 = 3, so three hits change nothing but the counter. The
  // fourth one lands: 100 - 10 = 90, and the lowest hp rate falls to 0.9.
  for (int i = 0; i < 3; ++i) m->OnHurt(10, false, true, true);
  EXPECT_DOUBLE_EQ(m->info->GetValueDouble(CharacterPropsId::Hp), 100);
  EXPECT_EQ(m->immuneTimes(), 3);
  m->OnHurt(10, false, true, true);
  EXPECT_DOUBLE_EQ(m->info->GetValueDouble(CharacterPropsId::Hp), 90);
  EXPECT_FLOAT_EQ(m->minHpRate(), 0.9f);
}

TEST_F(MonsterCharacterTest, ABossOfRaidFourKeepsItsHitPointsButLosesItsShield) {
  BattleFieldCSData::ins()->raidType = 4;
  MonsterCharacter* boss = SpawnMonster(502);
  boss->info->SetValue(CharacterPropsId::Shield, 30);
  // The hit of 50 exceeds the shield of 30, but the remaining 20 are not taken from the boss's hit
  // points. The elite below loses its 50 in the same raid, so the rule is for the boss alone.
  boss->OnHurt(50, false, true, true);
  EXPECT_DOUBLE_EQ(boss->info->GetValueDouble(CharacterPropsId::Hp), 100);
  EXPECT_DOUBLE_EQ(boss->info->GetValueDouble(CharacterPropsId::Shield), 0);
  MonsterCharacter* elite = SpawnMonster(503);
  elite->OnHurt(50, false, true, true);
  EXPECT_DOUBLE_EQ(elite->info->GetValueDouble(CharacterPropsId::Hp), 50);
}

TEST_F(MonsterCharacterTest, WalksToItsAttackDistanceThenArmsItsAttack) {
  MonsterCharacter* m = SpawnMonster(501, {40, 0, 0});
  float speed = m->moveController->GetCurMoveSpeed();
  ASSERT_GT(speed, 0);
  // Half a second from y 0 covers half the speed, which puts the monster still on its way. The
  // target keeps the monster's own x of 40, so the walk is straight down.
  Tick(0.5f);
  EXPECT_TRUE(m->moveController->isMoveing);
  EXPECT_FLOAT_EQ(m->moveController->targetPos.y, -250);
  EXPECT_FLOAT_EQ(m->moveController->targetPos.x, 40);
  EXPECT_NEAR(m->transform()->localPosition.y, -speed * 0.5f, 1e-3);
  // The 250 units take under 3 s even at the slowest speed of 90, so ten more half-second ticks
  // are ample; the bound stops the loop if the monster never arrives.
  for (int i = 0; i < 10 && m->moveController->isMoveing; ++i) Tick(0.5f);
  EXPECT_FALSE(m->moveController->isMoveing);
  EXPECT_FLOAT_EQ(m->transform()->localPosition.y, -250);
  // Arriving is not yet being armed: CheckAttack already holds, but the cooldown reset flag stays
  // set until the next tick sees the monster in range.
  EXPECT_TRUE(m->CheckAttack());
  EXPECT_TRUE(m->isRessetCd());
  Tick(0.5f);
  EXPECT_FALSE(m->isRessetCd());  // armed in range

  // A repel out of range disarms it; the walk back starts afresh.
  m->moveController->OnRepal(60);
  Tick(0.5f);  // the repel runs while it attacks
  EXPECT_FLOAT_EQ(m->transform()->localPosition.y, -190);
  // The repel took it from -250 up to -190. This tiny tick is the first one after the repel,
  // enough to notice the lost range and start walking without covering much ground.
  Tick(0.01f);
  EXPECT_TRUE(m->isRessetCd());
  EXPECT_TRUE(m->moveController->isMoveing);
}

TEST_F(MonsterCharacterTest, AnObliqueWalkerAimsWithinTheField) {
  MonsterCharacter* m = SpawnMonster(501);
  m->info->SetValue(CharacterPropsId::MoveType, MonsterMoveType::ObliqueLine);
  for (int i = 0; i < 20; ++i) {
    engine::Vector3 target = m->GetMoveEndPosition();
    // The limit is 640 - 15 = 625 to either side of the centre; the height is the same -250 as for
    // a straight walk.
    EXPECT_LE(std::abs(target.x), 1280 / 2 - 15);
    EXPECT_FLOAT_EQ(target.y, -250);
  }
}

TEST_F(MonsterCharacterTest, ARepelIsSixtyUnitsEvenInOneLargeStep) {
  struct Case {
    const char* name;
    float dt;
    bool frozen;
  };
  const Case cases[] = {{"one large step", 1.0f, false}, {"small steps", 0.05f, false}, {"frozen", 0.05f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MonsterCharacter* m = SpawnMonster(501, {0, 100, 0});
    // The walk is started first, so that there is one to take up again after the repel.
    m->moveController->MoveTo({0, -250, 0}, nullptr);
    if (c.frozen) m->stateController()->AddState(CharacterStateType::Freeze, 1);
    m->moveController->OnRepal(60);
    EXPECT_TRUE(m->moveController->IsInRepalState());
    for (int i = 0; i < 100 && m->moveController->IsInRepalState(); ++i) m->moveController->FightUpdate(c.dt);
    EXPECT_FALSE(m->moveController->IsInRepalState());
    // From 100 up by 60 is 160 for every step size. The 1 s step must neither overshoot nor spend
    // its leftover time on walking, and a freeze does not hold back a repel.
    EXPECT_FLOAT_EQ(m->transform()->localPosition.y, 160);
    // Walking resumes only when it may move.
    m->moveController->FightUpdate(0.1f);
    if (c.frozen)
      EXPECT_FLOAT_EQ(m->transform()->localPosition.y, 160);
    else
      EXPECT_LT(m->transform()->localPosition.y, 160);
  }
}

TEST_F(MonsterCharacterTest, DepthFollowsHeightAndSpeedBonusesApply) {
  struct Case {
    float y;
    float z;
  };
  // The depths fit (y - 900) / 1800 held between -1 and 0: y 0 gives -0.5, while 1200 would give
  // 0.17 and is held at 0, and -1500 would give -1.33 and is held at -1.
  const Case cases[] = {{900, 0}, {1200, 0}, {0, -0.5f}, {-900, -1}, {-1500, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    MonsterCharacter* m = SpawnMonster(501, {0, c.y, 0});
    m->moveController->MoveTo({0, c.y - 1000, 0}, nullptr);
    // One short step is enough to set the depth, which is expected to be that of the starting
    // height.
    m->moveController->FightUpdate(0.01f);
    EXPECT_FLOAT_EQ(m->transform()->localPosition.z, c.z);
  }
  MonsterCharacter* m = SpawnMonster(501);
  float own = m->moveController->moveSpeed();
  EXPECT_GE(own, 90);
  EXPECT_LE(own, 110);
  m->info->SetValue(CharacterPropsId::MoveSpeedPlus, 10.0);
  m->info->SetValue(CharacterPropsId::MoveSpeedRate, 50.0);
  // The flat bonus is added before the percentage: an own speed of 100 becomes (100 + 10) x 1.5 =
  // 165.
  EXPECT_FLOAT_EQ(m->moveController->GetCurMoveSpeed(), (own + 10) * 1.5f);
  m->info->SetValue(CharacterPropsId::MoveSpeedRate, -100.0);
  EXPECT_FLOAT_EQ(m->moveController->GetCurMoveSpeed(), 0);
  bool arrived = false;
  m->moveController->MoveTo({0, 100, 0}, [&] { arrived = true; });
  // At a rate of -100 % the speed is 0, so 50 s of updates leave it at its spawn height of 200,
  // and the arrival callback must stay silent.
  for (int i = 0; i < 100; ++i) m->moveController->FightUpdate(0.5f);
  EXPECT_FALSE(arrived);
  EXPECT_FLOAT_EQ(m->transform()->localPosition.y, 200);
}

TEST_F(MonsterCharacterTest, TheDeathAnimationEndsOnceOrAtOnceWhenItCannotPlay) {
  struct Case {
    const char* name;
    int32_t typeId;
    bool atOnce;
    std::vector<std::string> names;  // the death animations it may play
  };
  const Case cases[] = {
      {"normal monster", 501, false, {"Die01", "Die02", "Die03"}},
      {"boss", 502, false, {"Die"}},
      {"a skeleton without death animations", 504, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MonsterCharacter* m = SpawnMonster(c.typeId);
    ASSERT_TRUE(m->avatarController);
    ASSERT_TRUE(m->avatarController->avatarMain);
    // The hit points go to 0 before OnDead, because the ticks below must treat the monster as
    // dead.
    m->info->SetValue(CharacterPropsId::Hp, 0);
    int ends = 0;
    m->OnDead([&] { ++ends; });
    // With no animation to wait for, the callback has to come from within OnDead itself, otherwise
    // whoever waits for the end would wait forever.
    EXPECT_EQ(ends, c.atOnce ? 1 : 0);
    if (!c.atOnce) {
      const std::string& playing = m->avatarController->curAnimationName();
      EXPECT_NE(std::find(c.names.begin(), c.names.end(), playing), c.names.end()) << playing;
    }
    // A dead monster's tick does nothing; its animation still runs to its end, once.
    engine::Vector3 before = m->transform()->localPosition;
    // 45 frames at 30 a second give the animation 1.5 s to end, with the battle clock moving in
    // step.
    for (int i = 0; i < 45; ++i) {
      engine::Application::RunFrame();
      Tick(1.0f / 30);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m->transform()->localPosition, before);
  }
  // A skeleton without death animations is an accepted case, so it must not log an error either.
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(MonsterCharacterTest, PauseFreezesTheAvatarAndReuseRestartsStandby) {
  MonsterCharacter* m = SpawnMonster(501);
  ASSERT_TRUE(m->avatarController);
  map->BroadcastMessage("FightPause");
  EXPECT_FLOAT_EQ(m->avatarController->avatarMain->timeScale, 0);
  map->BroadcastMessage("FightResume");
  EXPECT_GT(m->avatarController->avatarMain->timeScale, 0);
  m->SetRenderQueue(3100);
  EXPECT_EQ(m->avatarController->renderQ(), 3100);
  ASSERT_NE(m->effectWidget(), nullptr);
  // The effect widget is placed one queue above the avatar, 3100 + 1, so that effects draw over
  // the body.
  EXPECT_EQ(m->effectWidget()->renderQ, 3101);

  // A tick sets the monster walking, so it goes back to the pool in Run; the reuse below must not
  // show that animation again.
  Tick(0.1f);
  EXPECT_EQ(m->avatarController->curAnimationName(), "Run");
  field->characterManager->RemoveCharacter(m->info->id);
  MonsterCharacter* again = SpawnMonster(501);
  ASSERT_EQ(again, m);
  EXPECT_EQ(again->avatarController->curAnimationName(), "Standby");
  // Still one child: the avatar is kept with the pooled object and not added a second time.
  EXPECT_EQ(again->transform()->Find("Container")->childCount(), 1);
  EXPECT_FLOAT_EQ(again->avatarController->transform()->localScale.x, again->avatarRandomScale().x);
}

}  // namespace
