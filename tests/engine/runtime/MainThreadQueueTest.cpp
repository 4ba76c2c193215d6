/*
 * Checks how work from other threads reaches the main thread: callbacks, worker results and log
 * entries queue up and are delivered when a frame runs. The tests join their threads or run a
 * frame before they look at the results, so the counts and orders do not depend on thread timing.
 * Callbacks record into plain locals of the test, which works because they run on the main thread.
 * The last tests cover object ids made in parallel and what a shutdown does with posts still
 * queued.
 */
#include "engine/runtime/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using engine::Application;
using engine::MainThreadQueue;

namespace {

class MainThreadQueueTest : public enginetest::EngineTest {};

TEST_F(MainThreadQueueTest, PostsRunAtTheFrameStartInTheOrderOfEachThread) {
  std::vector<std::pair<int, int>> got;  // thread, sequence
  std::vector<std::string> order;
  bool allOnMain = true;
  // AddComponent takes no arguments here, so the pointer must be set before the first frame calls
  // Update.
  struct U : engine::Component {
    std::vector<std::string>* o;
    void Update() override { o->push_back("update"); }
  };
  engine::GameObject::Create("u")->AddComponent<U>()->o = &order;
  int hook = engine::FrameHooks::Add([&] { order.push_back("hook"); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        MainThreadQueue::Post([&, t, i] {
          allOnMain = allOnMain && MainThreadQueue::IsMainThread();
          got.emplace_back(t, i);
        });
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_TRUE(got.empty()) << "nothing runs before the frame";
  // Posted after the joins and so behind the 800 others, yet it must still run before the frame
  // hook and Update.
  MainThreadQueue::Post([&] { order.push_back("post"); });
  Application::RunFrame();
  engine::FrameHooks::Remove(hook);
  EXPECT_TRUE(allOnMain);
  ASSERT_EQ(got.size(), 800u);
  // The next number expected from each thread. Threads may interleave freely: (0,0), (2,0), (0,1)
  // passes, but (0,1) before (0,0) fails.
  std::vector<int> next(4, 0);
  for (auto [t, i] : got) EXPECT_EQ(i, next[t]++) << "thread " << t;
  EXPECT_EQ(order, (std::vector<std::string>{"post", "hook", "update"}));
}

TEST_F(MainThreadQueueTest, APostMadeWhileDrainingWaitsForTheNextFrameAndFailuresAreContained) {
  std::vector<int> frames;
  MainThreadQueue::Post([&] {
    frames.push_back(engine::Time::frameCount());
    MainThreadQueue::Post([&] { frames.push_back(engine::Time::frameCount()); });
  });
  MainThreadQueue::Post([] { throw std::runtime_error("post broke"); });
  MainThreadQueue::Post([&] { frames.push_back(-1); });
  Application::RunFrame();
  Application::RunFrame();
  // Frame 1 runs the three posts; the throwing one does not stop the -1 behind it. The inner post,
  // queued during that drain, runs in frame 2.
  EXPECT_EQ(frames, (std::vector<int>{1, -1, 2}));
  EXPECT_TRUE(Logged(engine::LogType::Exception, "post broke"));
}

// Under the virtual clock a worker job's result arrives in the frame after it started, however
// long it takes.
TEST_F(MainThreadQueueTest, WorkerResultsArriveInTheNextFrameUnderTheVirtualClock) {
  std::vector<int> deliveredIn;
  // Atomic because the jobs write it on worker threads; doneOnMain is touched only by callbacks on
  // the main thread.
  std::atomic<bool> workOffMain{true};
  bool doneOnMain = true;
  for (int i = 0; i < 12; ++i) {
    int started = engine::Time::frameCount();
    engine::WorkerPool::Run(
        [&, i] {
          workOffMain = workOffMain && !MainThreadQueue::IsMainThread();
          // Jobs take at least 0, 15 or 30 ms in turn, so a delivery that depended on their speed
          // would show up as differing frame counts.
          std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 * 15));
        },
        [&, started] {
          doneOnMain = doneOnMain && MainThreadQueue::IsMainThread();
          deliveredIn.push_back(engine::Time::frameCount() - started);
        });
    Application::RunFrame();
  }
  EXPECT_EQ(deliveredIn, std::vector<int>(12, 1));
  EXPECT_TRUE(workOffMain);
  EXPECT_TRUE(doneOnMain);
}

TEST_F(MainThreadQueueTest, LogEntriesOfOtherThreadsReachTheCallbacksOnTheMainThread) {
  std::vector<std::string> seen;
  bool onMain = true;
  int id = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType) {
    onMain = onMain && MainThreadQueue::IsMainThread();
    // Other log lines may pass through the same callback, so only those of the worker are kept.
    if (text.rfind("from worker", 0) == 0) seen.push_back(text);
  });
  std::thread t([] {
    engine::Debug::Log("from worker 1");
    engine::Debug::LogError("from worker 2");
  });
  t.join();
  EXPECT_TRUE(seen.empty());
  Application::RunFrame();
  engine::Debug::RemoveLogCallback(id);
  EXPECT_EQ(seen, (std::vector<std::string>{"from worker 1", "from worker 2"}));
  EXPECT_TRUE(onMain);
}

TEST_F(MainThreadQueueTest, ObjectIdsStayUniqueAcrossThreads) {
  // Sized before the threads start, and each thread appends only to its own inner vector, so no
  // lock is needed.
  std::vector<std::vector<int>> ids(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Each object dies at once, so the check also rules out handing the id of a dead object to a
      // later one.
      for (int i = 0; i < 1000; ++i) ids[t].push_back(std::make_unique<engine::Object>()->GetInstanceID());
    });
  }
  for (auto& th : threads) th.join();
  std::set<int> all;
  for (auto& v : ids) all.insert(v.begin(), v.end());
  EXPECT_EQ(all.size(), 4000u);
}

TEST_F(MainThreadQueueTest, ShutdownDropsUndeliveredResultsOnTheMainThread) {
  // Notes which thread drops the last reference to it.
  struct Probe {
    bool* releasedOnMain = nullptr;
    ~Probe() { *releasedOnMain = MainThreadQueue::IsMainThread(); }
  };
  bool releasedOnMain = false;
  bool ran = false;
  {
    auto probe = std::make_shared<Probe>();
    probe->releasedOnMain = &releasedOnMain;
    // The reference moves into the thread and from there into the post. Once the thread is joined,
    // the queued post is the last owner, so dropping it is what destroys the probe.
    std::thread t([&ran, p = std::move(probe)]() mutable { MainThreadQueue::Post([&ran, p] { ran = true; }); });
    t.join();
  }
  engine::WorkerPool::Run([] {});  // a pool to stop
  Application::Shutdown();
  EXPECT_EQ(MainThreadQueue::pendingCount(), 0u);
  // A frame after the shutdown would run the post if it were still queued.
  Application::RunFrame();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(releasedOnMain);
}

}  // namespace
