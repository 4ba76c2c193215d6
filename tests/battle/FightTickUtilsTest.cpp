/*
 * Drives a battle timer clock by hand, frame by frame, and checks which timers fire, in which
 * order and when. A table of scenarios shares one loop that sets the time scale, creates the
 * timers, updates the clock and compares the recorded firings. Separate tests then cover battle
 * time, ids, the release and reuse of ended timers, and a reset made from inside a callback.
 * Timers run in creation order, and changes made while the clock is walking its list are the main
 * concern.
 */
#include "battle/FightTickUtils.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/CoreTestFixture.h"

namespace {

using Fired = std::vector<std::pair<int, std::string>>;  // (frame, timer)

// One clock with its log. The callbacks from Rec hold a pointer to this object and read the frame
// when they fire, so a run must stay in place while its timers live.
struct ClockRun {
  FightTickUtils clock;
  Fired fired;
  int frame = 0;
  FightTickCallback Rec(const std::string& name) {
    return [this, name](const std::any&) { fired.push_back({frame, name}); };
  }
};

// The expected list is compared whole, so a missing, extra or reordered firing fails the scenario.
struct Case {
  const char* name;
  float deltaT;
  float timeScale;
  int frames;
  std::function<void(ClockRun&)> setup;
  Fired expected;
};

class FightTickUtilsTest : public CoreTest {};

TEST_F(FightTickUtilsTest, FramesFireTheirTimersInCreationOrder) {
  // In the overshoot scenario a 0.3 timer with steps of 0.25 goes 0.05, then -0.2, and fires on
  // frame 2. It restarts at the full 0.3 and fires next on frame 4; carrying the -0.2 over would
  // fire it on frame 3.
  const Case cases[] = {
      {"scaled, unscaled and frame-counted steps at time scale 2", 0.125f, 2, 5,
       [](ClockRun& r) {
         r.clock.SetTimeOut(0.5f, r.Rec("scaled"), {}, true, false);
         r.clock.SetTimeOut(0.5f, r.Rec("unscaled"));
         // The time scale also speeds up a frame count: 3 drops by 2 a frame and runs out on frame
         // 2.
         r.clock.SetTimeOut(3, r.Rec("frames"), {}, false, true);
       },
       {{2, "scaled"}, {2, "frames"}, {4, "unscaled"}}},
      {"a limit of 3 fires three times, one period apart", 0.25f, 1, 10,
       [](ClockRun& r) { r.clock.SetInterval(0.5f, 3, r.Rec("limited"), {}, false, false); },
       {{2, "limited"}, {4, "limited"}, {6, "limited"}}},
      {"a limit of 0 repeats until cancelled", 0.25f, 1, 6,
       [](ClockRun& r) {
         uint32_t id = r.clock.SetInterval(0.25f, 0, r.Rec("endless"), {}, false, false);
         // The canceller is due on frame 4 as well, but was created later, so the endless timer
         // still fires once more before it is cancelled.
         r.clock.SetTimeOut(1.0f, [&r, id](const std::any&) {
           r.fired.push_back({r.frame, "cancel"});
           r.clock.ClearForId(id);
         });
       },
       {{1, "endless"}, {2, "endless"}, {3, "endless"}, {4, "endless"}, {4, "cancel"}}},
      {"a repeating timer restarts at its period, the overshoot dropped", 0.25f, 1, 6,
       [](ClockRun& r) { r.clock.SetInterval(0.3f, r.Rec("every"), {}, false, false); },
       {{2, "every"}, {4, "every"}, {6, "every"}}},
      {"a callback cancels a later timer of the same frame", 0.25f, 1, 3,
       [](ClockRun& r) {
         r.clock.SetTimeOut(0.1f, [&r](const std::any&) {
           r.fired.push_back({r.frame, "first"});
           // Ids start at 11, so 12 is the timer created just after this one.
           r.clock.ClearForId(12);
         });
         r.clock.SetTimeOut(0.1f, r.Rec("second"));
       },
       {{1, "first"}}},
      {"a callback cancels a repeating timer it already passed: gone from the next frame", 0.25f, 1, 3,
       [](ClockRun& r) {
         r.clock.SetInterval(0.25f, r.Rec("repeating"), {}, false, false);
         r.clock.SetTimeOut(0.25f, [&r](const std::any&) {
           r.fired.push_back({r.frame, "canceller"});
           r.clock.ClearForId(11);
         });
       },
       {{1, "repeating"}, {1, "canceller"}}},
      {"a timer made by a callback waits for the next frame", 0.25f, 1, 3,
       [](ClockRun& r) {
         r.clock.SetTimeOut(0, [&r](const std::any&) {
           r.fired.push_back({r.frame, "maker"});
           // Even with a delay of 0 the new timer does not join the running walk, whereas the
           // sibling created beforehand still fires in the same frame.
           r.clock.SetTimeOut(0, r.Rec("made"));
         });
         r.clock.SetTimeOut(0, r.Rec("sibling"));
       },
       {{1, "maker"}, {1, "sibling"}, {2, "made"}}},
      {"a callback that throws: the walk goes on, a one-shot ends, a repeating timer stays", 0.25f, 1, 3,
       [](ClockRun& r) {
         r.clock.SetTimeOut(0.25f, [&r](const std::any&) {
           r.fired.push_back({r.frame, "once"});
           throw std::runtime_error("timer failed");
         });
         r.clock.SetInterval(0.25f, [&r](const std::any&) {
           r.fired.push_back({r.frame, "again"});
           // Throwing something that is not a std::exception covers the clock's other catch path,
           // logged as an unknown exception.
           throw 42;
         }, {}, false, false);
         r.clock.SetTimeOut(0.25f, r.Rec("after"));
       },
       {{1, "once"}, {1, "again"}, {1, "after"}, {2, "again"}, {3, "again"}}},
  };
  for (const Case& c : cases) {
    // Clearing the logs for each scenario lets the counts after the loop speak for the last one
    // alone.
    logs.clear();
    ClockRun r;
    r.clock.timeScale = c.timeScale;
    c.setup(r);
    for (r.frame = 1; r.frame <= c.frames; ++r.frame) {
      r.clock.Update(c.deltaT);
      // The lock must be released after every update, including those in which a callback threw.
      EXPECT_FALSE(r.clock.isLock()) << c.name;
    }
    EXPECT_EQ(r.fired, c.expected) << c.name;
  }
  // The last case: each failure logged once.
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "timer failed"), 1);
  // The repeating timer throws on frames 1, 2 and 3, hence three entries.
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "unknown exception"), 3);
}

TEST_F(FightTickUtilsTest, BattleTimeAdvancesByTheScaledStepOnlyInUpdates) {
  FightTickUtils clock;
  clock.SetTimeOut(0.1f, [](const std::any&) {});
  EXPECT_EQ(clock.curTime, 0);
  EXPECT_EQ(clock.itemList()[0]->curTime, 0.1f);  // no update, no step
  clock.timeScale = 2;
  clock.Update(0.125f);
  EXPECT_FLOAT_EQ(clock.deltaTime, 0.25f);
  EXPECT_FLOAT_EQ(clock.curTime, 0.25f);
  clock.Update(0.125f);
  EXPECT_FLOAT_EQ(clock.curTime, 0.5f);
}

TEST_F(FightTickUtilsTest, IdsStartAtElevenAndCancellingOutsideTheWalkRemovesOnlyThatTimer) {
  FightTickUtils clock;
  auto none = [](const std::any&) {};
  EXPECT_EQ(clock.SetTimeOut(1, none), 11u);
  EXPECT_EQ(clock.SetInterval(1, none, {}, true, false), 12u);
  EXPECT_EQ(clock.SetInterval(1, 2, none, {}, false, true), 13u);
  clock.ClearForId(12);
  // An unknown id is ignored.
  clock.ClearForId(99);
  ASSERT_EQ(clock.itemList().size(), 2u);
  EXPECT_EQ(clock.itemList()[0]->id, 11u);
  EXPECT_EQ(clock.itemList()[1]->id, 13u);
  EXPECT_TRUE(clock.itemList()[1]->useTimesLimit);
  // A cancelled id is not handed out again.
  EXPECT_EQ(clock.SetTimeOut(1, none), 14u);
}

TEST_F(FightTickUtilsTest, EndedTimersDropTheirCallbackAndArgumentBeforeThePool) {
  FightTickUtils clock;
  auto held = std::make_shared<int>(1);
  clock.SetTimeOut(0, [held](const std::any&) {}, std::any(held));
  // The three owners are the local variable, the callback's capture and the argument.
  EXPECT_EQ(held.use_count(), 3);
  clock.Update(0.1f);
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(clock.itemList().empty());
  EXPECT_EQ(clock.objPools().Count(), 1);
  // The pooled item serves the next timer, clean.
  clock.SetInterval(1, 2, [](const std::any&) {}, {}, false, false);
  EXPECT_EQ(clock.objPools().Count(), 0);
  // A delete mark left over from the earlier use would end the new timer early.
  EXPECT_FALSE(clock.itemList()[0]->markDelete);
}

TEST_F(FightTickUtilsTest, ResetFromACallbackEndsEveryTimerWithoutFiringThem) {
  FightTickUtils clock;
  int later = 0;
  clock.SetTimeOut(0, [&clock](const std::any&) { clock.Init(); });
  clock.SetTimeOut(0, [&later](const std::any&) { ++later; });
  clock.Update(0.1f);
  clock.Update(0.1f);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(clock.itemList().empty());
  // A reset empties the list but does not restart the ids: 11 and 12 were used, so 13 follows.
  EXPECT_EQ(clock.SetTimeOut(0, [](const std::any&) {}), 13u);
}

}  // namespace
