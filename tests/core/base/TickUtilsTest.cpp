/*
 * Drives a timer component by hand, one Tick call per simulated frame, and checks which callbacks
 * ran and in what order. The fixture puts the component on a game object; Walk supplies the steps
 * and Record makes callbacks that append a name to a shared list, so the order of that list is the
 * order of firing. Some tests also read the component's item list, lock flag and record pool to
 * see what a walk leaves behind. The last tests let the engine's own frame loop do the ticking,
 * then destroy the component while timers are pending.
 */
#include "core/base/TickUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/core/CoreTestFixture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace {

// One frame at 30 frames a second. Walk also passes it as the unscaled step when the scale is
// zero, where step / scale cannot be formed.
constexpr float kStep = 1.0f / 30.0f;

class TickUtilsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    holder = engine::GameObject::Create("timers");
    tick = holder->AddComponent<TickUtils>();
  }
  // One walk with the given scaled step and time scale (the unscaled step is step / scale).
  void Walk(float step = kStep, float scale = 1.0f) { tick->Tick(step, scale, scale > 0 ? step / scale : kStep); }
  // The callback captures the fixture pointer, so it must not run after the test has ended. The
  // name is copied, so a temporary string is fine.
  TickCallback Record(const std::string& name) {
    return [this, name](const std::any&) { fired.push_back(name); };
  }

  engine::GameObject* holder = nullptr;
  TickUtils* tick = nullptr;
  std::vector<std::string> fired;
};

// Ids come from a counter, not from free slots: 12 is cancelled before the third timer is made,
// yet that timer gets 13. A stale id therefore cannot hit a newer timer.
TEST_F(TickUtilsTest, IdsStartAtElevenAndOnlyGrow) {
  EXPECT_EQ(tick->SetTimeOut(1, Record("a")), 11u);
  EXPECT_EQ(tick->SetInterval(1, Record("b")), 12u);
  tick->ClearForId(12);
  EXPECT_EQ(tick->SetTimeOut(1, Record("c")), 13u);
}

TEST_F(TickUtilsTest, CallbackGetsItsParameter) {
  std::any got;
  tick->SetTimeOut(0, [&](const std::any& p) { got = p; }, std::string("payload"));
  Walk();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::any_cast<std::string>(got), "payload");
}

// A delay of zero or less is already due, but creation does not call the callback; it waits for
// the next walk. The second Walk shows that a one-shot leaves the list once it has fired.
TEST_F(TickUtilsTest, NeverFiresInsideCreateAndZeroFiresInTheNextWalk) {
  tick->SetTimeOut(0, Record("zero"));
  tick->SetTimeOut(-1, Record("negative"));
  EXPECT_TRUE(fired.empty());
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"zero", "negative"}));
  Walk();
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_TRUE(tick->itemList.empty());
}

// The count drops by one a walk and the timer is due at zero or below. With 1.5 frames the first
// walk leaves 0.5 and the second -0.5, so it fires in walk 2, as a count of 2 does.
TEST_F(TickUtilsTest, FrameTimersFireInTheWalkTheirCountReaches) {
  struct Case {
    float frames;
    int firesInWalk;
  } cases[] = {{1, 1}, {2, 2}, {1.5f, 2}, {3, 3}};
  for (const auto& c : cases) {
    int walks = 0;
    int firedAt = 0;
    // The two flags after the parameter choose the clock: the first selects scaled seconds, the
    // second whole walks, and leaving both out gives real seconds.
    tick->SetTimeOut(c.frames, [&](const std::any&) { firedAt = walks; }, {}, false, true);
    // A frame timer ignores the time step and the time scale.
    for (walks = 1; walks <= 4 && firedAt == 0; ++walks) Walk(5.0f, 0.5f);
    EXPECT_EQ(firedAt, c.firesInWalk) << "frames " << c.frames;
  }
}

// Both timers wait 0.25. The scaled one loses 0.2 a walk (0.05, then -0.15) and fires in the
// second; the real one loses 0.1 (0.15, 0.05, -0.05) and fires in the third.
TEST_F(TickUtilsTest, RealAndScaledSecondsUseTheirOwnStep) {
  // With time scale 2 a scaled step of 0.2 is a real step of 0.1.
  tick->SetTimeOut(0.25f, Record("real"));
  tick->SetTimeOut(0.25f, Record("scaled"), {}, true, false);
  Walk(0.2f, 2.0f);
  EXPECT_TRUE(fired.empty());
  Walk(0.2f, 2.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"scaled"}));
  Walk(0.2f, 2.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"scaled", "real"}));
}

TEST_F(TickUtilsTest, TimeScaleZeroStallsScaledTimersButNotRealOnes) {
  tick->SetTimeOut(0.05f, Record("real"));
  tick->SetTimeOut(0.05f, Record("scaled"), {}, true, false);
  // Tick is called directly to pass a zero scaled step beside a normal real one. The real timer is
  // due in the second walk, as 0.05 is less than two steps of 1/30; the scaled one keeps its 0.05.
  for (int i = 0; i < 3; ++i) tick->Tick(0.0f, 0.0f, kStep);
  EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
}

// Subtracting NaN turns the remaining time into NaN, and every ordered comparison with NaN is
// false, so the timer stays in the list and does not fire.
TEST_F(TickUtilsTest, AStepThatIsNotANumberIsNotDue) {
  tick->SetTimeOut(0.01f, Record("scaled"), {}, true, false);
  tick->Tick(std::numeric_limits<float>::quiet_NaN(), 1.0f, kStep);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(std::isnan(tick->itemList.front()->curTime));
}

TEST_F(TickUtilsTest, RepeatingTimerFiresOncePerFrameAndDropsTheOvershoot) {
  tick->SetInterval(0, Record("every"));
  for (int i = 0; i < 3; ++i) Walk();
  EXPECT_EQ(fired.size(), 3u);

  // The zero-interval timer is still live, which is why "every" shows up again ahead of "slow" in
  // the next check.
  fired.clear();
  uint32_t id = tick->SetInterval(0.1f, Record("slow"));
  Walk(0.35f);  // due, 0.25 overshoot dropped
  EXPECT_EQ(fired, (std::vector<std::string>{"every", "slow"}));
  // After firing, the remaining time is set back to the full interval. Carrying the overshoot over
  // would leave 0.1 - 0.25 = -0.15 and make the timer due again at once.
  EXPECT_FLOAT_EQ(tick->itemList.back()->curTime, 0.1f);
  EXPECT_EQ(tick->itemList.back()->Id, id);
}

// One step of 1.0 makes all three due together. Sorting by delay would give second, third, first;
// the list order wins instead.
TEST_F(TickUtilsTest, DueTimersFireInCreationOrder) {
  tick->SetTimeOut(0.5f, Record("first"));
  tick->SetTimeOut(0.1f, Record("second"));
  tick->SetInterval(0.2f, Record("third"));
  Walk(1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second", "third"}));
}

// A walk handles only the timers that existed when it began. Without that bound, a callback that
// keeps adding zero-delay timers could hold a single walk forever.
TEST_F(TickUtilsTest, TimerCreatedInACallbackIsFirstAdvancedInTheNextWalk) {
  tick->SetTimeOut(0, [&](const std::any&) {
    fired.push_back("outer");
    tick->SetTimeOut(0, Record("inner"));
    tick->SetTimeOut(1, Record("inner-frame"), {}, false, true);
  });
  tick->SetTimeOut(0, Record("after"));
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"outer", "after"}));
  // The two outer one-shots are gone, so what remains is "inner" at index 0 and "inner-frame" at
  // index 1.
  ASSERT_EQ(tick->itemList.size(), 2u);
  EXPECT_FLOAT_EQ(tick->itemList[1]->curTime, 1.0f);  // not advanced yet
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"outer", "after", "inner", "inner-frame"}));
}

TEST_F(TickUtilsTest, CancellingALaterDueTimerDuringTheWalkPreventsIt) {
  uint32_t later = 0;
  // The lambda captures by reference because the id it cancels is assigned only after this timer
  // has been created; creation order is what puts the canceller first.
  tick->SetTimeOut(0, [&](const std::any&) {
    fired.push_back("canceller");
    EXPECT_TRUE(tick->isLock);
    tick->ClearForId(later);
  });
  later = tick->SetTimeOut(0, Record("later"));
  tick->SetTimeOut(0, Record("third"));
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"canceller", "third"}));
  EXPECT_FALSE(tick->isLock);
  EXPECT_TRUE(tick->itemList.empty());
}

// The walk has already passed the early timer when the cancel arrives, so its record stays in the
// list, marked, and the next walk removes it without calling it.
TEST_F(TickUtilsTest, CancellingAnEarlierTimerDuringTheWalkDropsItNextWalk) {
  uint32_t early = tick->SetInterval(0, Record("early"));
  tick->SetTimeOut(0, [&](const std::any&) { tick->ClearForId(early); });
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"early"}));
  ASSERT_EQ(tick->itemList.size(), 1u);
  EXPECT_TRUE(tick->itemList[0]->markDelete);
  Walk();
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_TRUE(tick->itemList.empty());
}

// A one-shot and a repeating timer each clear their own id while their callback is still running,
// so the record in use must survive until the callback returns.
TEST_F(TickUtilsTest, TimersThatCancelThemselvesInTheirOwnCallback) {
  uint32_t once = 0, loop = 0;
  once = tick->SetTimeOut(0, [&](const std::any&) {
    fired.push_back("once");
    tick->ClearForId(once);
  });
  loop = tick->SetInterval(0, [&](const std::any&) {
    fired.push_back("loop");
    tick->ClearForId(loop);
  });
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"once", "loop"}));
  // The one-shot ended as usual; the repeating one waits, marked, for the next walk.
  ASSERT_EQ(tick->itemList.size(), 1u);
  EXPECT_EQ(tick->itemList[0]->Id, loop);
  Walk();
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_TRUE(tick->itemList.empty());
}

TEST_F(TickUtilsTest, ClearForIdOfIdsThatAreNotLiveChangesNothing) {
  uint32_t fired1 = tick->SetTimeOut(0, Record("a"));
  tick->SetInterval(1, Record("b"));
  Walk();
  std::size_t before = tick->itemList.size();
  // Three kinds of dead id: 0 lies below the first id handed out, fired1 has already ended, and
  // 999 has not been issued yet.
  for (uint32_t id : {0u, fired1, 999u}) tick->ClearForId(id);
  EXPECT_EQ(tick->itemList.size(), before);
  EXPECT_FALSE(tick->itemList[0]->markDelete);
}

TEST_F(TickUtilsTest, EndedTimerRecordsAreReusedFromThePool) {
  tick->SetTimeOut(0, Record("a"));
  // The raw pointer identifies the record across reuse. It stays readable after the timer ends
  // because the pool keeps the record instead of freeing it.
  TickUtils_Item* record = tick->itemList[0].get();
  Walk();
  EXPECT_EQ(tick->objPools.Count(), 1);
  uint32_t id = tick->SetTimeOut(5, Record("b"), std::string("p"));
  EXPECT_EQ(tick->itemList[0].get(), record);
  EXPECT_EQ(tick->objPools.Count(), 0);
  // A cancelled timer outside the walk goes back to the pool too, cleared.
  tick->ClearForId(id);
  EXPECT_EQ(tick->objPools.Count(), 1);
  // Clearing the callback and the parameter on return to the pool releases whatever they captured
  // and keeps old data out of the next timer.
  EXPECT_FALSE(record->fn);
  EXPECT_FALSE(record->paramData.has_value());
}

// One callback throws a std::exception and the other a plain int, so the walk has to catch both
// kinds. Each failure adds one Exception log entry.
TEST_F(TickUtilsTest, FailingCallbackIsLoggedAndTheWalkGoesOn) {
  int failures = 0;
  tick->SetTimeOut(0, [&](const std::any&) {
    ++failures;
    throw std::runtime_error("one-shot broke");
  });
  uint32_t loop = tick->SetInterval(0.1f, [&](const std::any&) {
    ++failures;
    throw 42;
  });
  tick->SetTimeOut(0, Record("behind"));
  Walk(0.1f);
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(fired, (std::vector<std::string>{"behind"}));
  EXPECT_FALSE(tick->isLock);
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "one-shot broke"), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 2);
  // The failed one-shot ended as if it had fired; the failed repeating one stays, on its interval.
  ASSERT_EQ(tick->itemList.size(), 1u);
  EXPECT_EQ(tick->itemList[0]->Id, loop);
  EXPECT_FLOAT_EQ(tick->itemList[0]->curTime, 0.1f);
  // The interval was reset to 0.1 after the failure, so this step leaves 0.05 and nothing runs;
  // the next one reaches zero and the callback fails a third time.
  Walk(0.05f);
  EXPECT_EQ(failures, 2);
  Walk(0.05f);
  EXPECT_EQ(failures, 3);
}

// The cancel takes effect when ClearForId is called, before the throw, so losing the rest of the
// callback does not bring the victim back.
TEST_F(TickUtilsTest, CancellationRequestedByAFailingCallbackStillHolds) {
  uint32_t victim = 0;
  tick->SetTimeOut(0, [&](const std::any&) {
    tick->ClearForId(victim);
    throw std::runtime_error("after cancelling");
  });
  victim = tick->SetTimeOut(0, Record("victim"));
  Walk();
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(tick->itemList.empty());
}

// Here the frame loop supplies the steps. The real timer is due in the second frame (0.15 - 0.2 <
// 0), while the scaled one has used only 0.15 of its 0.2 after three.
TEST_F(TickUtilsTest, RunsInTheFrameLoopOnUnscaledTime) {
  engine::Application::UseVirtualClock(0.1);
  tick->SetTimeOut(0.15f, Record("real"));
  tick->SetTimeOut(0.2f, Record("scaled"), {}, true, false);
  tick->SetInterval(1, Record("frames"), {}, false, true);
  engine::Time::SetTimeScale(0.5f);
  engine::Application::RunFrames(3);
  // Frames of 0.1 s: the real timer is due, the scaled one (0.05 s a frame) is not.
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "frames"), 3);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "real"), 1);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "scaled"), 0);
  // At scale zero the scaled timer stops at its remaining 0.05 s, but frame timers go on counting,
  // hence 6 calls after six frames.
  engine::Time::SetTimeScale(0.0f);
  engine::Application::RunFrames(3);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "scaled"), 0);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "frames"), 6);
}

// Destroying the component empties both the list and the pool, so the frames that follow have
// nothing to fire.
TEST_F(TickUtilsTest, DestroyedServiceNeverFiresItsPendingTimers) {
  tick->SetTimeOut(0, Record("pending"));
  tick->SetInterval(0, Record("loop"));
  engine::DestroyImmediate(tick);
  EXPECT_TRUE(tick->itemList.empty());
  EXPECT_EQ(tick->objPools.Count(), 0);
  engine::Application::RunFrames(3);
  EXPECT_TRUE(fired.empty());
}

// The component is destroyed in the middle of its own walk. The walk must then stop before
// "behind" and "loop", release the lock, and keep the timer requested after the destruction from
// ever firing.
TEST_F(TickUtilsTest, DestroyedAtOnceByItsOwnCallbackFiresNothingMore) {
  tick->SetTimeOut(0, [&](const std::any&) {
    fired.push_back("destroyer");
    engine::DestroyImmediate(tick);
    tick->SetTimeOut(0, Record("made after"));
  });
  tick->SetTimeOut(0, Record("behind"));
  tick->SetInterval(0, Record("loop"));
  Walk();
  EXPECT_EQ(fired, (std::vector<std::string>{"destroyer"}));
  EXPECT_TRUE(tick->itemList.empty());
  EXPECT_FALSE(tick->isLock);
  engine::Application::RunFrames(2);
  EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
