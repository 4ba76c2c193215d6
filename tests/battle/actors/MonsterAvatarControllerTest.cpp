// The monster avatar: the colour flash and the render-queue sorter added to its model, the pause
// that outlasts fight speed changes, and a model without a skeleton left untouched.
#include <gtest/gtest.h>

#include "battle/actors/MonsterAvatarController.h"
#include "engine/render/Renderer.h"
#include "tests/battle/actors/AvatarControllerFixture.h"

using namespace avatartest;

namespace {

class MonsterAvatarControllerTest : public AvatarTest {
 protected:
  // A non-zero renderQ is set before InitAvatar, so the sorter, which comes with the model, has to
  // pick up a value that was stored earlier. With 0 the queue is never set.
  MonsterAvatarController* LoadedMonster(int renderQ = 0) {
    Hold(kOrcUrl);
    auto* ac = NewAvatarObject()->AddComponent<MonsterAvatarController>();
    if (renderQ) ac->SetRenderQ(renderQ);
    ac->InitAvatar(kOrcUrl, false);
    return ac;
  }
  engine::MaterialPtr BodyMaterial(MonsterAvatarController* ac) {
    return ac->avatarMain->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  }
};

TEST_F(MonsterAvatarControllerTest, SorterAppliesTheRenderQueueBeforeAndAfterTheLoad) {
  MonsterAvatarController* ac = LoadedMonster(3105);
  ASSERT_TRUE(ac->monsterSort);
  EXPECT_EQ(ac->monsterSort->gameObject(), ac->model());
  EXPECT_EQ(BodyMaterial(ac)->renderQueue, 3105);
  // This call comes after the load, so the new queue must reach the material at once; no frame
  // runs before the check.
  ac->SetRenderQ(3110);
  EXPECT_EQ(ac->renderQ(), 3110);
  EXPECT_EQ(BodyMaterial(ac)->renderQueue, 3110);
  // A new material list on the skeleton gets the queue again.
  auto fresh = std::make_shared<engine::Material>("swapped");
  ac->avatarMain->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(fresh);
  // The fresh material was never present during a SetRenderQ call, so its 3110 can only come from
  // the value kept since then, applied when this notification arrives.
  ac->avatarMain->NotifyMaterialsChanged();
  EXPECT_EQ(fresh->renderQueue, 3110);
  EXPECT_EQ(ac->curAnimationName(), "Standby");
  EXPECT_TRUE(errors.empty());
}

TEST_F(MonsterAvatarControllerTest, HitFlashRunsOnRealTimeTimesFightSpeed) {
  struct Case {
    float fightSpeed;
    int framesToWhite;  // red after 0.1 s of real time x fight speed, at 30 frames a second, held one frame
  };
  // A frame lasts 0.033 s. At speed 1 the 0.1 s take 3 frames, plus the held one: 4. At speed 2
  // the 0.05 s are 1.5 frames, reached on the second, plus the held one: 3.
  const Case cases[] = {{1, 4}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fightSpeed);
    MonsterAvatarController* ac = LoadedMonster();
    SetFightSpeed(c.fightSpeed);
    engine::MaterialPtr m = BodyMaterial(ac);
    EXPECT_EQ(m->GetColor("_BaseColor"), engine::Color::white());
    ac->PlayBeAttackedEffect();
    ac->PlayBeAttackedEffect();  // one flash at a time
    EXPECT_EQ(ac->colorHelp()->playCount(), 1);
    engine::Application::RunFrames(1);
    // Part of the way to red, green has already dropped, while red may not fall below 191/255; the
    // 1e-6 lets it sit exactly on that bound.
    engine::Color mid = m->GetColor("_BaseColor");
    EXPECT_LT(mid.g, 1.0f);
    EXPECT_GT(mid.r, 191.0f / 255.0f - 1e-6f);
    // One frame has already run, so 3 more remain at speed 1 and 2 more at speed 2.
    engine::Application::RunFrames(c.framesToWhite - 1);
    EXPECT_EQ(m->GetColor("_BaseColor"), engine::Color::white());
    EXPECT_FALSE(ac->colorHelp()->isPlaying());
    SetFightSpeed(1);
  }
}

TEST_F(MonsterAvatarControllerTest, ResetColorStopsTheFlash) {
  MonsterAvatarController* ac = LoadedMonster();
  ac->PlayBeAttackedEffect();
  engine::Application::RunFrames(1);
  ac->ResetColor();
  EXPECT_FALSE(ac->colorHelp()->isPlaying());
  EXPECT_EQ(BodyMaterial(ac)->GetColor("_BaseColor"), engine::Color::white());
}

TEST_F(MonsterAvatarControllerTest, PausedAvatarStaysStillWhenTheFightSpeedChanges) {
  MonsterAvatarController* ac = LoadedMonster();
  ac->PauseAction();
  float t0 = ac->mainAnimator()->GetCurrent(0)->trackTime;
  // The speed changes during the pause: the time scale must stay 0 now, yet the new speed must be
  // remembered for ResumeAction, which gives 1.2 x 3 = 3.6.
  SetFightSpeed(3);
  EXPECT_EQ(ac->avatarMain->timeScale, 0);
  engine::Application::RunFrames(10);
  EXPECT_EQ(ac->mainAnimator()->GetCurrent(0)->trackTime, t0);
  ac->ResumeAction();
  EXPECT_FLOAT_EQ(ac->avatarMain->timeScale, 1.2f * 3);
}

TEST_F(MonsterAvatarControllerTest, ModelWithoutSkeletonGetsNothingAdded) {
  Hold(kBareUrl);
  auto* ac = NewAvatarObject()->AddComponent<MonsterAvatarController>();
  ac->InitAvatar(kBareUrl, false);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string("AvatarController :: OnLoadCompleted with no prefab : ") + kBareUrl);
  ASSERT_NE(ac->model(), nullptr);
  EXPECT_EQ(ac->model()->GetComponent<SpineColorHelp>(), nullptr);
  EXPECT_EQ(ac->model()->GetComponent<UIMonsterSort>(), nullptr);
  // With neither a colour helper nor a sorter on the model, these calls must cope with both being
  // absent, and SetRenderQ must not create a sorter late.
  ac->PlayBeAttackedEffect();
  ac->ResetColor();
  ac->SetRenderQ(3000);
  EXPECT_FALSE(ac->monsterSort);
}

TEST_F(MonsterAvatarControllerTest, DeathAnimationEndsOnceThroughTheCallback) {
  MonsterAvatarController* ac = LoadedMonster();
  int ended = 0;
  ac->Play("Die02", false, [&] { ++ended; });
  engine::Application::RunFrames(17);  // 0.7 s at 1.2: 0.583 s, frame 18
  EXPECT_EQ(ended, 0);
  engine::Application::RunFrames(1);
  EXPECT_EQ(ended, 1);
  // Two more seconds, over three times the 0.583 s length, would reveal a second call if the
  // animation repeated.
  engine::Application::RunFrames(60);
  EXPECT_EQ(ended, 1);
}

}  // namespace
