/*
 * Checks coroutine tasks against the engine's frame loop. Tasks are lambdas returning Task:
 * StartCoroutine runs one at once up to its first wait, and Application::RunFrames later resumes
 * it between Update and LateUpdate, or after LateUpdate for an end-of-frame wait. They leave their
 * trace in the shared `calls` log, next to the entries of the Host component, or in locals
 * captured by reference, so that both order and frame number can be compared. Other tests end
 * tasks from outside, through the handle, the component or the object, and check that the
 * coroutine's locals are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

std::vector<std::string> calls;
using Calls = std::vector<std::string>;

struct Host : Component {
  void Update() override { calls.push_back("Update"); }
  void LateUpdate() override { calls.push_back("LateUpdate"); }
};

// Placed as a local in a coroutine, it shows from outside whether the coroutine's frame still
// exists: the destructor clears the bool when the frame is destroyed, even if the body never
// reached its end.
struct Flag {
  bool* alive;
  explicit Flag(bool* a) : alive(a) { *alive = true; }
  ~Flag() { *alive = false; }
};

class TaskTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    calls.clear();
    go = GameObject::Create("host");
    host = go->AddComponent<Host>();
  }
  GameObject* go = nullptr;
  Host* host = nullptr;
};

// An operation that ends when the test sets `done`, so the frame of completion is known exactly.
class Op : public AsyncOperation {
 public:
  bool done = false;
  bool isDone() const override { return done; }
};

}  // namespace

TEST_F(TaskTest, StartRunsToFirstWaitAndResumesBetweenUpdateAndLateUpdate) {
  // The lambda is kept in a variable because a coroutine reads its captures from the closure
  // object, not from its own frame. A temporary closure would be gone by the time the task
  // resumes.
  auto t = [&]() -> Task {
    calls.push_back("t.begin");
    co_await NextFrame{};
    calls.push_back("t.frame" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    calls.push_back("t.frame" + std::to_string(Time::frameCount()));
  };
  TaskHandle h = host->StartCoroutine(t());
  EXPECT_EQ(calls, (Calls{"t.begin"}));
  calls.clear();
  Application::RunFrames(3);
  // Two waits take two frames. In the third the task has ended, so nothing stands between Update
  // and LateUpdate.
  EXPECT_EQ(calls, (Calls{"Update", "t.frame1", "LateUpdate", "Update", "t.frame2", "LateUpdate", "Update", "LateUpdate"}));
  EXPECT_TRUE(h.isDone());
  EXPECT_FALSE(h.wasStopped());
}

TEST_F(TaskTest, ScaledAndRealtimeSeconds) {
  Time::SetTimeScale(0.5f);  // 0.1 s real per frame, 0.05 s scaled
  int scaledFrame = 0, realFrame = 0, zeroFrame = 0;
  auto scaled = [&]() -> Task {
    co_await WaitForSeconds{0.2f};
    scaledFrame = Time::frameCount();
  };
  auto real = [&]() -> Task {
    co_await WaitForSecondsRealtime{0.2f};
    realFrame = Time::frameCount();
  };
  auto zero = [&]() -> Task {
    co_await WaitForSeconds{0};
    zeroFrame = Time::frameCount();
  };
  host->StartCoroutine(scaled());
  host->StartCoroutine(real());
  host->StartCoroutine(zero());
  // The real wait of 0.2 s is over after 2 frames of 0.1 s, the scaled one after 4 frames of 0.05
  // s.
  Application::RunFrames(5);
  EXPECT_EQ(realFrame, 2);
  EXPECT_EQ(scaledFrame, 4);
  EXPECT_EQ(zeroFrame, 1) << "a wait lasts at least until the next frame";
}

TEST_F(TaskTest, AwaitingTasksChainsInOneFrameAndSeesFailures) {
  auto inner = [&]() -> Task {
    calls.push_back("inner");
    co_return;
  };
  auto middle = [&]() -> Task {
    co_await inner();
    calls.push_back("middle.after-inner");
    co_await NextFrame{};
    calls.push_back("middle.end");
  };
  auto failing = [&]() -> Task {
    co_await NextFrame{};
    throw std::runtime_error("child broke");
  };
  auto outer = [&]() -> Task {
    co_await middle();
    calls.push_back("outer.after-middle" + std::to_string(Time::frameCount()));
    try {
      co_await failing();
    } catch (const std::exception& e) {
      calls.push_back(std::string("caught:") + e.what());
    }
  };
  host->StartCoroutine(outer());
  EXPECT_EQ(calls, (Calls{"inner", "middle.after-inner"})) << "a task that ends at once does not cost a frame";
  calls.clear();
  // In frame 1 middle ends and outer goes on within the same resume, then starts failing, which
  // waits for frame 2. There the exception passes through the co_await into outer's catch.
  Application::RunFrames(2);
  EXPECT_EQ(calls, (Calls{"Update", "middle.end", "outer.after-middle1", "LateUpdate", "Update", "caught:child broke",
                          "LateUpdate"}));
  EXPECT_EQ(Count(LogType::Exception), 0) << "a failure caught by the waiter is not logged";
}

TEST_F(TaskTest, AwaitingATaskOfAnotherComponent) {
  auto* other = GameObject::Create("other")->AddComponent<Host>();
  auto slow = [&]() -> Task {
    co_await WaitForSeconds{0.3f};
    calls.push_back("slow.done");
  };
  TaskHandle h = other->StartCoroutine(slow());
  auto waiter = [&]() -> Task {
    co_await h;
    calls.push_back("waiter.done" + std::to_string(Time::frameCount()));
  };
  host->StartCoroutine(waiter());
  calls.clear();
  // Three frames of 0.1 s cover the 0.3 s wait. The waiter resumes in the frame in which slow
  // ends, hence "waiter.done3" and not 4.
  Application::RunFrames(3);
  Calls tasks;
  for (auto& c : calls)
    if (c != "Update" && c != "LateUpdate") tasks.push_back(c);
  EXPECT_EQ(tasks, (Calls{"slow.done", "waiter.done3"}));

  // When the awaited task's component goes, the waiter goes on instead of hanging.
  auto forever = [&]() -> Task {
    for (;;) co_await NextFrame{};
  };
  TaskHandle f = other->StartCoroutine(forever());
  bool resumed = false;
  auto waiter2 = [&]() -> Task {
    co_await f;
    resumed = true;
  };
  host->StartCoroutine(waiter2());
  Destroy(other->gameObject());
  Application::RunFrames(2);
  EXPECT_TRUE(f.wasStopped());
  EXPECT_TRUE(resumed);
}

TEST_F(TaskTest, TaskEndsWithItsComponentOrObject) {
  struct Case {
    const char* name;
    std::function<void(GameObject*, Host*)> end;
    bool endsAtOnce;  // deactivation ends tasks at once, destruction at the end of the frame
    // Whether the task ends at all: disabling a component leaves its tasks running, unlike
    // deactivating its object.
    bool ends;
  };
  const Case cases[] = {
      {"object deactivated", [](GameObject* g, Host*) { g->SetActive(false); }, true, true},
      {"parent deactivated",
       [](GameObject* g, Host*) {
         auto* p = GameObject::Create("p");
         g->transform()->SetParent(p->transform());
         p->SetActive(false);
       },
       true, true},
      {"object destroyed", [](GameObject* g, Host*) { Destroy(g); }, false, true},
      {"component destroyed", [](GameObject*, Host* h) { Destroy(h); }, false, true},
      {"component disabled", [](GameObject*, Host* h) { h->SetEnabled(false); }, false, false},
  };
  for (const Case& c : cases) {
    auto* g = GameObject::Create(c.name);
    auto* h = g->AddComponent<Host>();
    bool localAlive = false;
    int steps = 0;
    auto loop = [&]() -> Task {
      // Lives in the coroutine's frame, so localAlive turns false when that frame is destroyed,
      // although the loop never returns.
      Flag f(&localAlive);
      for (;;) {
        co_await NextFrame{};
        ++steps;
      }
    };
    TaskHandle th = h->StartCoroutine(loop());
    Application::RunFrame();
    EXPECT_EQ(steps, 1) << c.name;
    c.end(g, h);
    if (c.endsAtOnce) {
      EXPECT_TRUE(th.isDone()) << c.name;
      EXPECT_FALSE(localAlive) << c.name << ": the task's frame is released";
    }
    Application::RunFrames(2);
    EXPECT_EQ(th.isDone(), c.ends) << c.name;
    // One step was made before `end`. Ending at once keeps it at 1, destruction at the end of the
    // next frame allows one more (2), and the disabled component's task steps in both frames (3).
    EXPECT_EQ(steps, c.ends ? (c.endsAtOnce ? 1 : 2) : 3) << c.name;
    // Needed for the disabled component, whose task still runs and refers to locals of this loop
    // pass. On tasks that have already ended the call changes nothing the test can see.
    th.Stop();
    EXPECT_FALSE(localAlive) << c.name;
  }
}

TEST_F(TaskTest, AsyncOperationAndPredicates) {
  auto op = std::make_shared<Op>();
  int opFrame = 0, untilFrame = 0, whileFrame = 0;
  int counter = 0;
  auto a = [&]() -> Task {
    co_await AsyncOperationPtr(op);
    opFrame = Time::frameCount();
  };
  auto u = [&]() -> Task {
    co_await WaitUntil{[&] { return counter >= 3; }};
    untilFrame = Time::frameCount();
  };
  auto w = [&]() -> Task {
    co_await WaitWhile{[&] { return counter < 2; }};
    whileFrame = Time::frameCount();
  };
  // Update runs before tasks resume, so a predicate sees the counter already raised in the same
  // frame: it is 1 in frame 1, 2 in frame 2 (the WaitWhile ends) and 3 in frame 3 (the WaitUntil
  // ends).
  struct Counter : Component {
    int* c;
    void Update() override { ++*c; }
  };
  go->AddComponent<Counter>()->c = &counter;
  host->StartCoroutine(a());
  host->StartCoroutine(u());
  host->StartCoroutine(w());
  Application::RunFrames(2);
  EXPECT_EQ(opFrame, 0);
  // Set between frames 2 and 3, so the waiting task notices it in frame 3.
  op->done = true;
  Application::RunFrames(2);
  EXPECT_EQ(opFrame, 3);
  EXPECT_EQ(whileFrame, 2);
  EXPECT_EQ(untilFrame, 3);

  // An operation done before the wait does not cost a frame.
  bool immediate = false;
  auto b = [&]() -> Task {
    co_await AsyncOperationPtr(op);
    immediate = true;
  };
  host->StartCoroutine(b());
  EXPECT_TRUE(immediate);
}

TEST_F(TaskTest, FailuresAreLoggedAndTheFrameGoesOn) {
  auto bad = [&]() -> Task {
    co_await NextFrame{};
    throw std::runtime_error("task broke");
  };
  auto badPredicate = [&]() -> Task {
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("predicate broke"); }};
  };
  TaskHandle h = host->StartCoroutine(bad());
  TaskHandle p = host->StartCoroutine(badPredicate());
  Application::RunFrames(2);
  EXPECT_TRUE(h.failed());
  EXPECT_TRUE(p.isDone());
  // The log entry adds the name of the object that runs the task to the exception's own text.
  EXPECT_TRUE(Logged(LogType::Exception, "task broke (task on \"host\")"));
  EXPECT_TRUE(Logged(LogType::Exception, "predicate broke"));
  // Both frames must reach LateUpdate, which comes after the point where the tasks threw.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LateUpdate"), 2);
}

TEST_F(TaskTest, EndOfFrameAndInactiveStart) {
  auto e = [&]() -> Task {
    co_await WaitForEndOfFrame{};
    calls.push_back("eof");
    co_await WaitForEndOfFrame{};
    calls.push_back("eof2");
  };
  host->StartCoroutine(e());
  Application::RunFrames(2);
  // The second wait begins at the end of frame 1 and does not count that same end: "eof2" comes a
  // whole frame later.
  EXPECT_EQ(calls, (Calls{"Update", "LateUpdate", "eof", "Update", "LateUpdate", "eof2"}));

  go->SetActive(false);
  bool ran = false;
  auto t = [&]() -> Task {
    ran = true;
    co_return;
  };
  TaskHandle h = host->StartCoroutine(t());
  // On an inactive object the body does not run even to its first wait. The caller still gets a
  // handle, which is already done, and an error is logged.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(h.isDone());
  EXPECT_TRUE(Logged(LogType::Error, "Coroutine couldn't be started"));
}

TEST_F(TaskTest, TasksWithoutComponentAndStopAll) {
  int n = 0;
  auto loop = [&]() -> Task {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  };
  // Started without a component, so StopAllCoroutines on the host does not reach it and it has to
  // be stopped through its handle.
  TaskHandle free = StartTask(loop());
  TaskHandle a = host->StartCoroutine(loop());
  TaskHandle b = host->StartCoroutine(loop());
  Application::RunFrame();
  EXPECT_EQ(n, 3);
  host->StopAllCoroutines();
  EXPECT_TRUE(a.isDone());
  EXPECT_TRUE(b.isDone());
  Application::RunFrame();
  // Of the three loops only the free one still steps: 3 + 1 = 4.
  EXPECT_EQ(n, 4);
  free.Stop();
  Application::RunFrame();
  EXPECT_EQ(n, 4);
  EXPECT_EQ(detail::RunningTaskCount(), 0);
}

TEST_F(TaskTest, TaskDeactivatingItsOwnObjectEndsAtItsNextWait) {
  bool localAlive = false;
  int after = 0;
  auto t = [&]() -> Task {
    Flag f(&localAlive);
    co_await NextFrame{};
    // The task is running while its own object ends its tasks, so its frame cannot be released
    // here. It is stopped when it next waits, and the second increment is never reached.
    go->SetActive(false);
    ++after;  // runs on to the next wait
    co_await NextFrame{};
    ++after;
  };
  TaskHandle h = host->StartCoroutine(t());
  Application::RunFrames(3);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(h.wasStopped());
  EXPECT_FALSE(localAlive);

  // A task started from OnDestroy cannot outlive its component.
  struct Late : Component {
    int* steps;
    void OnDestroy() override {
      // The pointer is a parameter, not a capture: parameters are copied into the coroutine's
      // frame, while this temporary closure is gone after the statement.
      StartCoroutine([](int* s) -> Task {
        for (;;) {
          co_await NextFrame{};
          ++*s;
        }
      }(steps));
    }
  };
  int steps = 0;
  auto* g = GameObject::Create("late");
  g->AddComponent<Late>()->steps = &steps;
  Destroy(g);
  Application::RunFrames(3);
  // The task may run up to its first wait inside OnDestroy but is never resumed, so the increment
  // after the wait does not happen.
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(detail::RunningTaskCount(), 0);
}
