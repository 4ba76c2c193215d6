/*
 * Runs whole frames through Application and checks what components, hooks and listeners observe
 * from them. On the virtual clock a frame advances time by a fixed step, so times can be worked
 * out exactly; on the real clock frames sleep, so elapsed times are checked against lower bounds.
 * A frame calls the hooks first and then the components' Update, and a quit request lets the
 * current frame finish before the run stops. Clock, rates and hooks are set through static calls,
 * so their order within a test matters. The last test covers seeded random streams and needs no
 * frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class ApplicationTest : public EngineTest {};
}  // namespace

// Time accumulates from frame to frame across the whole test, so the expected values build on the
// ones before them.
TEST_F(ApplicationTest, VirtualClockTimeValues) {
  EXPECT_EQ(Time::frameCount(), 0);
  Application::RunFrames(3);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_NEAR(Time::time(), 0.3, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.3, 1e-6);

  // Scaling affects the scaled values alone: 0.1 * 0.5 = 0.05 is added to 0.3 for time(), while
  // unscaledTime() gains the full 0.1.
  Time::SetTimeScale(0.5f);
  Application::RunFrame();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_NEAR(Time::time(), 0.35, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-6);

  // A scale of 0 freezes scaled time, but the frame still runs and real time still moves on,
  // reaching five steps of 0.1.
  Time::SetTimeScale(0);
  Application::RunFrame();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5, 1e-6);

  // Without an explicit step the virtual clock follows the target frame rate.
  Application::UseVirtualClock();
  Application::SetTargetFrameRate(30);
  Time::SetTimeScale(1);
  Application::RunFrame();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 30, 1e-6);
  // RunSeconds returns the number of frames it ran: one second at 1/30 per frame is 30.
  EXPECT_EQ(Application::RunSeconds(1.0), 30);
}

TEST_F(ApplicationTest, FixedStepsFollowScaledTime) {
  struct Physics : Component {
    int fixed = 0;
    float seen = 0;
    void FixedUpdate() override {
      ++fixed;
      seen = Time::deltaTime();
    }
  };
  auto* p = GameObject::Create("p")->AddComponent<Physics>();
  Time::SetFixedDeltaTime(0.02f);
  Application::RunFrame();  // the first frame runs Start, not yet FixedUpdate for it
  // Taken as a baseline, so any fixed steps from the first frame do not count in the difference
  // below.
  int first = p->fixed;
  Application::RunFrames(2);
  // Two frames of 0.1 hold 0.2 / 0.02 = 10 fixed steps. The margin of one allows for a step
  // falling on either side of a frame's end through rounding.
  EXPECT_NEAR(p->fixed - first, 10, 1);
  EXPECT_FLOAT_EQ(p->seen, 0.02f) << "deltaTime inside FixedUpdate is the fixed step";
}

TEST_F(ApplicationTest, QuitEndsTheRunAfterTheFrame) {
  struct Quitter : Component {
    void Update() override {
      // The frame count is already 3 during the third frame's Update, so the quit is asked for
      // inside that frame.
      if (Time::frameCount() == 3) Application::Quit(2);
    }
  };
  GameObject::Create("q")->AddComponent<Quitter>();
  int listened = 0;
  Application::AddQuitListener([&] { ++listened; });
  // The frame that asked to quit is counted, giving 3 of the 10 requested. A later run does no
  // frames and does not notify the listener again.
  EXPECT_EQ(Application::RunFrames(10), 3);
  EXPECT_TRUE(Application::isQuitting());
  EXPECT_EQ(Application::exitCode(), 2);
  EXPECT_EQ(listened, 1);
  EXPECT_EQ(Application::RunFrames(10), 0);
  EXPECT_EQ(listened, 1);
}

TEST_F(ApplicationTest, FrameHooksRunFirstAndFailuresAreContained) {
  std::vector<std::string> order;
  struct U : Component {
    std::vector<std::string>* o;
    void Update() override { o->push_back("update"); }
  };
  // The pointer is set before any frame runs, because Update uses it without a check.
  GameObject::Create("u")->AddComponent<U>()->o = &order;
  // The throwing hook is added first, so the test shows that neither the next hook nor the
  // components' Update is lost to it.
  int bad = FrameHooks::Add([] { throw std::runtime_error("hook broke"); });
  int good = FrameHooks::Add([&] { order.push_back("hook"); });
  Application::RunFrame();
  FrameHooks::Remove(bad);
  // This hook holds a reference to the local vector, so it must be removed before the test
  // returns.
  FrameHooks::Remove(good);
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "update"}));
  EXPECT_TRUE(Logged(LogType::Exception, "hook broke"));
}

TEST_F(ApplicationTest, RealClockSleepsToTheTargetRate) {
  Application::UseRealClock();
  Application::SetTargetFrameRate(100);
  Application::RunFrame();  // first frame: nominal step
  double start = Time::realtimeSinceStartupAsDouble();
  Application::RunFrames(3);
  double spent = Time::realtimeSinceStartupAsDouble() - start;
  // Three frames at 100 per second take about 0.03 seconds. The bound leaves some slack and has no
  // upper limit, since a sleep may run long on a busy machine.
  EXPECT_GE(spent, 0.025);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.005f);
}

// What the real clock sleeps to: the target the game set, else the default rate (60 unless
// changed; 0 unbounded); nothing on the virtual clock.
TEST_F(ApplicationTest, RealClockKeepsTheDefaultRateWhileNoTargetIsSet) {
  struct Case {
    int defaultFps;  // -1: left as it is
    int target;      // -1: none set
    double interval;
  } cases[] = {
      {-1, -1, 1.0 / 60}, {30, -1, 1.0 / 30}, {0, -1, 0}, {-5, -1, 0}, {0, 120, 1.0 / 120}, {30, 50, 1.0 / 50}, {30, 0, 1.0 / 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.defaultFps) + " " + std::to_string(c.target));
    // Each case starts from the built-in default, so a rate set by the previous one cannot leak
    // in.
    Application::Reset();
    EXPECT_EQ(Application::defaultFrameRate(), 60);
    Application::UseRealClock();
    if (c.defaultFps != -1) Application::SetDefaultFrameRate(c.defaultFps);
    if (c.target != -1) Application::SetTargetFrameRate(c.target);
    EXPECT_NEAR(Application::realFrameInterval(), c.interval, 1e-12);
    Application::UseVirtualClock();
    EXPECT_EQ(Application::realFrameInterval(), 0) << "the virtual clock never sleeps";
  }
  Application::Reset();
  EXPECT_EQ(Application::defaultFrameRate(), 60) << "Reset restores the default rate";
}

// With no target set, frames on the real clock do not spin: a loose bound over a short run.
TEST_F(ApplicationTest, AnIdleLoopOnTheRealClockSleepsBetweenFrames) {
  Application::UseRealClock();
  Application::SetDefaultFrameRate(200);
  double start = Time::realtimeSinceStartupAsDouble();
  Application::RunFrames(10);
  // Nine of the ten frames are counted, since the first may not sleep, and a tenth is taken off
  // for timer error: 9 * 0.005 * 0.9 = 0.0405 seconds.
  EXPECT_GE(Time::realtimeSinceStartupAsDouble() - start, 9 * 0.005 * 0.9);
}

TEST(RandomTest, SeedsRepeatAndRangesHold) {
  RandomStream a(42), b(42);
  // Equal seeds must give equal sequences, not just an equal first number.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next(), b.Next());
  RandomStream r(7);
  bool sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    // The whole-number range leaves out its upper end, so the results are 0, 1 or 2. The float
    // range below may return either end.
    int v = r.Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    sawLow |= v == 0;
    float f = r.Range(2.0f, 1.0f);  // reversed range, used as given
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
    double d = r.NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    EXPECT_GE(r.Next(), 0);
  }
  EXPECT_TRUE(sawLow);
  // An empty range returns its lower bound instead of failing, and Next(0) likewise gives 0.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Next(0), 0);
  Random::InitState(3);
  float x = Random::value();
  // Seeding the shared generator again restarts its sequence, so the first value repeats.
  Random::InitState(3);
  EXPECT_EQ(Random::value(), x);
}
