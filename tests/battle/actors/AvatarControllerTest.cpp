// The hero avatar on a model bundle packed by tools/assetpack: the load (at once when held), the
// model's set-up, play requests before and after the load, the speed factors, completion callbacks
// (once, also on a looping animation), a model without a skeleton, disposal.
#include <gtest/gtest.h>

#include "battle/actors/AvatarController.h"
#include "engine/runtime/Time.h"
#include "tests/battle/actors/AvatarControllerFixture.h"

using namespace avatartest;

namespace {

class AvatarControllerTest : public AvatarTest {
 protected:
  // The depth is set before the load so that the widget made during the load can take it over. As
  // the bundle is held, InitAvatar finishes the load before it returns, and the caller can use the
  // model straight away. The flag true marks a hero.
  AvatarController* LoadedHero(int depth = 0) {
    Hold(kOrcUrl);
    auto* ac = NewAvatarObject()->AddComponent<AvatarController>();
    ac->SetDepth(depth);
    ac->InitAvatar(kOrcUrl, true);
    return ac;
  }
};

TEST_F(AvatarControllerTest, HeldModelLoadsAtOnceUnderTheAvatarOnTheUiLayer) {
  AvatarController* ac = LoadedHero(30);
  engine::GameObject* model = ac->model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->transform()->parent(), ac->transform());
  // The prefab says (5, 6, 0) and a scale of 2, so these two checks show that the load resets the
  // model's own placement.
  EXPECT_EQ(model->transform()->localPosition, engine::Vector3(0, 0, 0));
  EXPECT_EQ(model->transform()->localScale, engine::Vector3(1, 1, 1));
  EXPECT_EQ(model->layer, 8);
  // The layer has to reach the children as well, since the renderer sits on "spine" and not on the
  // model's root.
  EXPECT_EQ(model->transform()->GetChild(0)->gameObject()->layer, 8);
  ASSERT_TRUE(ac->avatarMain);
  EXPECT_EQ(ac->avatarMain->gameObject()->name, "spine");
  // The depth widget on the model.
  ASSERT_TRUE(ac->depthWidget);
  EXPECT_EQ(ac->depthWidget->gameObject(), model);
  EXPECT_FALSE(ac->depthWidget->m_needBatch);
  EXPECT_EQ(ac->depthWidget->depth, 30);
  EXPECT_FALSE(ac->depthWidget->filterShadow);
  EXPECT_EQ(ac->depthWidget->m_renderQLen, 2);
  EXPECT_EQ(ac->depthWidget->m_listMat.size(), 1u) << "the model's material gathered";
  // Without a request the model starts with "Standby" looping, at the skeleton's own speed.
  EXPECT_EQ(ac->curAnimationName(), "Standby");
  EXPECT_EQ(ac->mainAnimator()->currentAnimationName(), "Standby");
  EXPECT_TRUE(ac->mainAnimator()->GetCurrent(0)->loop);
  EXPECT_FLOAT_EQ(ac->animationInitSpeed(), 1.2f);
  EXPECT_FLOAT_EQ(ac->avatarMain->timeScale, 1.2f);
  EXPECT_EQ(ac->FindBone("hit"), engine::Vector2(4, 96));
  // An unknown bone gives the zero vector and no error, so a caller can't tell it from a bone at
  // the origin.
  EXPECT_EQ(ac->FindBone("none"), engine::Vector2(0, 0));
  // After the load a new depth goes straight through to the existing widget.
  ac->SetDepth(50);
  EXPECT_EQ(ac->depthWidget->depth, 50);
  EXPECT_TRUE(errors.empty());
}

// The false flag turns the hero's values round: shadows are filtered, and the widget takes a
// render queue length of 1 where the hero's takes 2.
TEST_F(AvatarControllerTest, MonsterFlagFiltersShadowsWithOneQueue) {
  Hold(kOrcUrl);
  auto* ac = NewAvatarObject()->AddComponent<AvatarController>();
  ac->InitAvatar(kOrcUrl, false);
  ASSERT_TRUE(ac->depthWidget);
  EXPECT_TRUE(ac->depthWidget->filterShadow);
  EXPECT_EQ(ac->depthWidget->m_renderQLen, 1);
}

// The skeleton's time scale is its own speed x the fight speed x the animation factor. A timed
// play sets the last factor to the animation's length over the wanted duration, but at least 1: 1
// s in 0.5 s gives 2, so 1.2 x 1 x 2 = 2.4, while 1 s in 2 s would give 0.5 and is raised to 1,
// leaving 1.2.
TEST_F(AvatarControllerTest, SpeedIsTheProductOfItsFactors) {
  struct Case {
    const char* what;
    float fightSpeed;
    float duration;  // <= 0: untimed play of "Attack" (1 s)
    float expected;
  };
  const Case cases[] = {
      {"skeleton 1.2 at fight speed 2", 2, 0, 2.4f},
      {"0.5 s for 1 s: double speed", 1, 0.5f, 2.4f},
      {"2 s for 1 s: never slowed", 1, 2, 1.2f},
      {"1 s for 1 s", 1, 1, 1.2f},
      {"a duration of 0: normal speed", 1, -0.0f, 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new actor for each case, so that neither the animation nor its factor carries over from
    // the case before.
    AvatarController* ac = LoadedHero();
    SetFightSpeed(c.fightSpeed);
    if (c.duration > 0)
      ac->Play("Attack", c.duration, false, nullptr);
    else
      ac->Play("Attack", false, nullptr);
    EXPECT_FLOAT_EQ(ac->avatarMain->timeScale, c.expected);
    SetFightSpeed(1);
  }
  // The next untimed play sets the animation factor back to 1.
  AvatarController* ac = LoadedHero();
  ac->Play("Attack", 0.5f, false, nullptr);
  EXPECT_FLOAT_EQ(ac->animationSpeed(), 2.0f);
  ac->Play("Run", true, nullptr);
  EXPECT_FLOAT_EQ(ac->animationSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(ac->avatarMain->timeScale, 1.2f);
  // The direct setter has no lower bound of 1, unlike the timed play: 1.2 x 0.5 = 0.6.
  ac->SetAnimationSpeed(0.5f);
  EXPECT_FLOAT_EQ(ac->avatarMain->timeScale, 0.6f);
}

TEST_F(AvatarControllerTest, TimedPlayEndsWithinItsDuration) {
  AvatarController* ac = LoadedHero();
  // Stays -1 if the callback never runs, which a count of frames can't be mistaken for.
  int endedAt = -1;
  int start = engine::Time::frameCount();
  // "Attack" lasts 1 s; at 1.2 x (1 / 0.5) it ends after 1 / 2.4 s: frame 13 at 30 a second.
  ac->Play("Attack", 0.5f, false, [&] { endedAt = engine::Time::frameCount() - start; });
  // More frames than the 13 needed, so a callback that comes late shows up as a wrong number and
  // not as a missing one.
  engine::Application::RunFrames(20);
  EXPECT_EQ(endedAt, 13);
}

TEST_F(AvatarControllerTest, PlayingTheCurrentAnimationAgainDoesNothing) {
  AvatarController* ac = LoadedHero();
  int first = 0, second = 0;
  ac->Play("Attack", false, [&] { ++first; });
  engine::Application::RunFrames(10);
  float played = ac->mainAnimator()->GetCurrent(0)->trackTime;
  // The name is already current, so the whole request is dropped, its callback included.
  ac->Play("Attack", false, [&] { ++second; });
  EXPECT_FLOAT_EQ(ac->mainAnimator()->GetCurrent(0)->trackTime, played);  // not restarted
  // With the first 10 frames this makes 40, or 1.33 s x 1.2 = 1.6 s of track time, well past the 1
  // s of "Attack".
  engine::Application::RunFrames(30);
  EXPECT_EQ(first, 1);  // the held callback stays
  EXPECT_EQ(second, 0);
  // The timed play restarts it.
  ac->Play("Attack", 1.0f, false, [&] { ++second; });
  EXPECT_FLOAT_EQ(ac->mainAnimator()->GetCurrent(0)->trackTime, 0);
  // A duration of 1 s gives the factor 1, so "Attack" ends after 25 frames, within these 40.
  engine::Application::RunFrames(40);
  EXPECT_EQ(second, 1);
}

// Without a model the controller keeps the name, the loop flag and the callback of the request.
// The load then starts that request in place of the looping "Standby".
TEST_F(AvatarControllerTest, ARequestBeforeTheLoadStartsWhenTheModelIsLoaded) {
  Hold(kOrcUrl);
  auto* ac = NewAvatarObject()->AddComponent<AvatarController>();
  int ended = 0;
  ac->Play("Die01", false, [&] { ++ended; });
  EXPECT_EQ(ac->mainAnimator(), nullptr);
  EXPECT_EQ(ac->curAnimationName(), "Die01");
  ac->InitAvatar(kOrcUrl, true);
  ASSERT_NE(ac->mainAnimator(), nullptr);
  EXPECT_EQ(ac->mainAnimator()->currentAnimationName(), "Die01");
  EXPECT_FALSE(ac->mainAnimator()->GetCurrent(0)->loop);
  // "Die01" lasts 0.6 s, at 1.2 that is 0.5 s or 15 frames, so it ends halfway through.
  engine::Application::RunFrames(30);
  EXPECT_EQ(ended, 1);
}

TEST_F(AvatarControllerTest, CompletionCallbackRunsOnceAlsoOnALoopingAnimation) {
  AvatarController* ac = LoadedHero();
  int loops = 0;
  // A listener on the animator itself counts the loops, to show that completion is reported again
  // and again while the controller passes on just the first one.
  ac->mainAnimator()->AddComplete([&](const engine::TrackEntry&) { ++loops; });
  int ended = 0;
  ac->Play("Run", true, [&] { ++ended; });
  engine::Application::RunFrames(90);  // 3 s: four loops of 0.8 s at 1.2
  EXPECT_GE(loops, 4);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(ac->hasPlayEnd());
}

// The controller runs the callback and clears its slot afterwards. A play request made inside the
// callback does start its animation, but the callback it stores lands in that same slot and is
// lost. Code that chains animations this way must not wait for the second callback.
TEST_F(AvatarControllerTest, ACallbackStoredByTheCallbackIsClearedWithIt) {
  AvatarController* ac = LoadedHero();
  int dieEnded = 0;
  ac->Play("Attack", false, [&] { ac->Play("Die01", false, [&] { ++dieEnded; }); });
  // "Attack" takes 25 frames and "Die01" about 15 more, so by frame 60 the second animation has
  // ended and the count of 0 is not merely early.
  engine::Application::RunFrames(60);
  EXPECT_EQ(ac->mainAnimator()->currentAnimationName(), "Die01");
  EXPECT_EQ(dieEnded, 0);
}

TEST_F(AvatarControllerTest, ModelWithoutSkeletonLogsOnceAndIgnoresRequests) {
  Hold(kBareUrl);
  auto* ac = NewAvatarObject()->AddComponent<AvatarController>();
  ac->InitAvatar(kBareUrl, true);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string("AvatarController :: OnLoadCompleted with no prefab : ") + kBareUrl);
  EXPECT_NE(ac->model(), nullptr);
  EXPECT_TRUE(ac->depthWidget);  // the widget comes before the skeleton check
  // The requests still record the name, as the check on curAnimationName shows, but there is no
  // animator to pass them to. Speed, pause and resume must cope with that without a further error.
  ac->Play("Attack", false, nullptr);
  ac->SetAnimationSpeed(3);
  ac->PauseAction();
  ac->ResumeAction();
  EXPECT_EQ(ac->curAnimationName(), "Attack");
  EXPECT_EQ(ac->mainAnimator(), nullptr);
  EXPECT_EQ(ac->FindBone("hit"), engine::Vector2(0, 0));
  engine::Application::RunFrames(5);
  EXPECT_EQ(errors.size(), 1u);
}

// The load itself succeeds here, but what it yields is a plain object. In contrast to the model
// without a skeleton no model is made at all, though the message is the same.
TEST_F(AvatarControllerTest, ATemplateMissingFromTheBundleLogsTheSameError) {
  // The loader holds something for the url that has no template.
  GameVars::loader->data[LoadUtil::LoaderTools::ConvertUrl("AvatarRes/Model/Model_Ghost.tavno3d")] =
      LoadUtil::AssetReference::Create(std::make_shared<engine::Object>());
  auto* ac = NewAvatarObject()->AddComponent<AvatarController>();
  ac->InitAvatar("AvatarRes/Model/Model_Ghost.tavno3d", true);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "AvatarController :: OnLoadCompleted with no prefab : AvatarRes/Model/Model_Ghost.tavno3d");
  EXPECT_EQ(ac->model(), nullptr);
}

// No bundle is held, as the request ends before one is looked for: the missing loader is reported
// through the load error, with its own message.
TEST_F(AvatarControllerTest, WithoutALoaderTheLoadErrorIsLogged) {
  GameVars::loader.reset();
  auto* ac = NewAvatarObject()->AddComponent<AvatarController>();
  ac->InitAvatar(kOrcUrl, true);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "AvatarController : OnLoadError : no asset loader");
}

TEST_F(AvatarControllerTest, DisposeDestroysTheModelAndIgnoresLaterLoads) {
  AvatarController* ac = LoadedHero();
  // A Ref turns false once its object is destroyed, whereas the raw pointer from model() would
  // dangle. The model goes away at the end of a frame, hence the one frame run before the check.
  engine::Ref<engine::GameObject> model(ac->model());
  ac->Dispose();
  EXPECT_TRUE(ac->isDispose());
  EXPECT_FALSE(ac->avatarMain);
  engine::Application::RunFrames(1);
  EXPECT_FALSE(model);
  ac->InitAvatar(kOrcUrl, true);  // completes at once, and is ignored
  EXPECT_EQ(ac->model(), nullptr);
  EXPECT_EQ(ac->transform()->childCount(), 0);
}

// Pausing holds the time scale at 0 even when the fight speed changes. The new speed is not lost:
// on resuming, 1.2 x 2 = 2.4 applies.
TEST_F(AvatarControllerTest, HeroPauseAndResume) {
  AvatarController* ac = LoadedHero();
  ac->PauseAction();
  EXPECT_EQ(ac->avatarMain->timeScale, 0);
  SetFightSpeed(2);
  EXPECT_EQ(ac->avatarMain->timeScale, 0);
  ac->ResumeAction();
  EXPECT_FLOAT_EQ(ac->avatarMain->timeScale, 2.4f);
}

}  // namespace
