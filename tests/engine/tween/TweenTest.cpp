// Tweens on frame time: sequences of local moves and scales with callbacks, the position shake,
// their death with their object, and the presentation random stream they draw from.
#include <gtest/gtest.h>

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs tweens on a virtual clock that moves 0.1 s a frame, so a duration in seconds becomes a
// known number of frames. The tests build tweens on the object from SetUp, step frames by hand,
// then read the transform, a callback's flag or the count of active tweens. Where an end falls
// exactly on a frame, a test may run one frame more, because repeated sums of 0.1 can land just
// short of the end.
class TweenTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::UseVirtualClock(0.1);
    go = GameObject::Create("tip");
  }
  GameObject* go = nullptr;
};

TEST_F(TweenTest, SequenceMovesThenHoldsThenCallsBack) {
  Transform* t = go->transform();
  auto seq = Tweens::NewSequence();
  seq->Append(Tweens::LocalMove(t, Vector3(0, 80, 0), 0.2f));
  // This move ends where the first one did, so it only holds the object still. The callback adds
  // no length: 0.2 + 0.4 gives the 0.6 s expected below.
  seq->Append(Tweens::LocalMove(t, Vector3(0, 80, 0), 0.4f));
  int calledAt = -1;
  seq->AppendCallback([&] { calledAt = Time::frameCount(); });
  EXPECT_FLOAT_EQ(seq->duration(), 0.6f);
  Application::RunFrames(1);
  // The move eases out: past the half way after half its time.
  EXPECT_GT(t->localPosition.y, 40.0f);
  EXPECT_LT(t->localPosition.y, 80.0f);
  Application::RunFrames(1);
  EXPECT_EQ(t->localPosition, Vector3(0, 80, 0));
  // Five frames have now run, 0.5 s of the 0.6 s, so the callback must still be waiting.
  Application::RunFrames(3);
  EXPECT_EQ(calledAt, -1);
  Application::RunFrames(1);
  EXPECT_NEAR(calledAt, 6, 1);  // 0.6 s at 0.1 s a frame (float sums may need one more frame)
  EXPECT_FALSE(seq->IsActive());
  // A sequence that runs to its end leaves the active list by itself, with no Kill.
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, JoinRunsBesideTheLastAppendedAndScalesRun) {
  Transform* t = go->transform();
  t->localScale = Vector3(0.2f, 0.2f, 0.2f);
  auto seq = Tweens::NewSequence();
  seq->Append(Tweens::LocalMove(t, Vector3(10, 0, 0), 0.2f));
  // Join starts together with the move before it and adds no length; the next Append waits for
  // both, so the total is 0.2 + 0.2 = 0.4 s.
  seq->Join(Tweens::Scale(t, Vector3(1, 1, 1), 0.2f));
  seq->Append(Tweens::Scale(t, Vector3(0.2f, 0.2f, 0.2f), 0.2f));
  EXPECT_FLOAT_EQ(seq->duration(), 0.4f);
  Application::RunFrames(2);
  EXPECT_EQ(t->localPosition, Vector3(10, 0, 0));
  EXPECT_EQ(t->localScale, Vector3(1, 1, 1));
  Application::RunFrames(3);
  EXPECT_EQ(t->localScale, Vector3(0.2f, 0.2f, 0.2f));
}

TEST_F(TweenTest, DestroyingTheObjectKillsItsTweensWithoutCallbacks) {
  auto seq = Tweens::NewSequence();
  seq->Append(Tweens::LocalMove(go->transform(), Vector3(0, 80, 0), 0.5f));
  bool called = false;
  seq->AppendCallback([&] { called = true; });
  auto shake = Tweens::ShakePosition(go->transform(), 0.5f, Vector3(10, 10, 0));
  shake->OnComplete([&] { called = true; });
  Application::RunFrames(1);
  Destroy(go);
  // Ten frames are 1 s, well past both 0.5 s tweens, so one that outlived its object would have
  // called back by now.
  Application::RunFrames(10);
  EXPECT_FALSE(called);
  EXPECT_TRUE(seq->IsKilled());
  EXPECT_TRUE(shake->IsKilled());
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, KillByTargetAndKillWithCompletion) {
  Transform* t = go->transform();
  bool done = false;
  Tweens::LocalMove(t, Vector3(5, 0, 0), 1.0f)->OnComplete([&] { done = true; });
  // Killing with completion puts the object on the end value and runs OnComplete at once, before
  // any frame. The object finds the tween although it was made on the transform.
  EXPECT_EQ(Tweens::Kill(go, true), 1);
  EXPECT_TRUE(done);
  EXPECT_EQ(t->localPosition, Vector3(5, 0, 0));
  done = false;
  Tweens::LocalMove(t, Vector3(9, 0, 0), 1.0f)->OnComplete([&] { done = true; });
  EXPECT_EQ(Tweens::Kill(t), 1);
  // Two seconds of frames outlast the 1 s move, which shows that a plain kill leaves the position
  // at 5 and drops the callback.
  Application::RunFrames(20);
  EXPECT_FALSE(done);
  EXPECT_EQ(t->localPosition, Vector3(5, 0, 0));
}

TEST_F(TweenTest, ShakeMovesAroundAndEndsWhereItStartedThenCallsBack) {
  Transform* t = go->transform();
  t->localPosition = Vector3(0, -300, 0);
  int completedAt = -1;
  Tweens::ShakePosition(t, 0.3f, Vector3(20, 20, 0), 20, 90, false, true)->OnComplete([&] {
    completedAt = Time::frameCount();
  });
  bool moved = false;
  for (int i = 0; i < 3; ++i) {
    Application::RunFrames(1);
    Vector3 off = t->localPosition - Vector3(0, -300, 0);
    if (off.x != 0 || off.y != 0) moved = true;
    // The strength bounds the offset on each axis separately, not the length of the vector.
    EXPECT_LE(std::abs(off.x), 20.0f + 1e-3f);
    EXPECT_LE(std::abs(off.y), 20.0f + 1e-3f);
  }
  Application::RunFrames(1);
  EXPECT_TRUE(moved);
  EXPECT_NE(completedAt, -1);
  EXPECT_EQ(t->localPosition, Vector3(0, -300, 0));
}

TEST_F(TweenTest, ShakesDrawFromThePresentationStreamOnly) {
  Random::InitState(7);
  Random::InitPresentationState(11);
  // A second stream with the same seed stands in for an untouched shared stream: if the shake had
  // drawn from the shared one, the next numbers would differ.
  RandomStream expectedShared(7);
  Tweens::ShakePosition(go->transform(), 0.5f, Vector3(10, 10, 0));
  Application::RunFrames(6);
  EXPECT_EQ(Random::shared().NextUInt(), expectedShared.NextUInt());
  // The same presentation seed gives the same shake.
  auto path = [&] {
    // Seeding again before each run, with a new object at the same start, is what makes the two
    // paths comparable value by value.
    Random::InitPresentationState(11);
    GameObject* g = GameObject::Create("s");
    Tweens::ShakePosition(g->transform(), 0.5f, Vector3(10, 10, 0));
    std::vector<Vector3> out;
    for (int i = 0; i < 5; ++i) {
      Application::RunFrames(1);
      out.push_back(g->transform()->localPosition);
    }
    return out;
  };
  auto a = path();
  auto b = path();
  EXPECT_EQ(a, b);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsWithTheNextFrameAndRunsOnFrameTime) {
  // At half scale a 0.1 s clock step is 0.05 s of frame time, so the 0.1 s tween needs two frames:
  // x is 5, then 10.
  Time::SetTimeScale(0.5f);
  Tweens::LocalMove(go->transform(), Vector3(10, 0, 0), 0.1f)->SetEase(Ease::Linear);
  Application::RunFrames(1);  // 0.05 s of frame time
  EXPECT_NEAR(go->transform()->localPosition.x, 5.0f, 1e-4);
  Application::RunFrames(1);
  EXPECT_EQ(go->transform()->localPosition.x, 10.0f);
}

}  // namespace
