/*
 * Runs queued closures on a few threads and hands each one's completion closure to
 * MainThreadQueue. Enqueue starts the threads when there are none and registers the shutdown step;
 * Loop takes jobs in order of arrival, and Shutdown joins the threads and leaves the pool ready to
 * start again. The mutex guards the job queue and the stopping flag, while the thread list and
 * shutdownStep are used without it and so belong to the main thread. BeginJob counts a tracked job
 * on entry; FinishJob in Loop or CancelJob in Shutdown settles that count.
 */
#include "engine/runtime/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/MainThreadQueue.h"

namespace engine {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> done;
  bool tracked = true;  // a job the virtual clock's drain waits for
};

struct Pool {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<std::thread> threads;
  bool stopping = false;
  int shutdownStep = 0;  // main thread

  // At exit without a shutdown: stop without running what waits.
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    for (auto& t : threads) t.join();
  }

  void Loop() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Tested before the queue is read, so a stop leaves waiting jobs unrun even when some are
        // queued.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      try {
        if (job.work) job.work();
      } catch (const std::exception& e) {
        Debug::LogException(e.what());
      } catch (...) {
        Debug::LogException("unknown exception in a worker job");
      }
      // Frees what work captured here on the worker, before done is handed over.
      job.work = nullptr;
      // A tracked job reports even when done is empty, because BeginJob has counted it.
      if (job.tracked)
        MainThreadQueue::FinishJob(std::move(job.done));
      else if (job.done)
        MainThreadQueue::Post(std::move(job.done));
    }
  }
};

Pool& pool() {
  static Pool p;
  return p;
}

// A quarter of the hardware threads, held to 1..4: 8 give 2, 32 give 4, and an unknown count of 0
// gives 1.
int Size() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u)); }

void Enqueue(Job job) {
  Pool& p = pool();
  if (p.threads.empty()) {
    for (int i = 0; i < Size(); ++i) p.threads.emplace_back([&p] { p.Loop(); });
    p.shutdownStep = Application::AddShutdownStep(Application::ShutdownStage::Threads, [] {
      WorkerPool::Shutdown();
      MainThreadQueue::Discard();
    });
  }
  // Counted before a worker can see the job, so its FinishJob cannot come first.
  if (job.tracked) MainThreadQueue::BeginJob();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.jobs.push_back(std::move(job));
  }
  p.wake.notify_one();
}
}  // namespace

void WorkerPool::Run(std::function<void()> work, std::function<void()> done) {
  Enqueue(Job{std::move(work), std::move(done), true});
}

void WorkerPool::RunInBackground(std::function<void()> work, std::function<void()> done) {
  Enqueue(Job{std::move(work), std::move(done), false});
}

namespace {
class WorkerOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done; }
  bool done = false;  // main thread
};
}  // namespace

AsyncOperationPtr WorkerPool::RunAsync(std::function<void()> work) {
  auto op = std::make_shared<WorkerOperation>();
  // The captured pointer keeps the operation alive until done has run, even if the caller drops
  // its own.
  Run(std::move(work), [op] { op->done = true; });
  return op;
}

void WorkerPool::Shutdown() {
  Pool& p = pool();
  if (p.threads.empty()) return;
  std::deque<Job> dropped;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.stopping = true;
    dropped.swap(p.jobs);
  }
  p.wake.notify_all();
  // Joined with the mutex free, since a waking worker must take it to see the flag.
  for (auto& t : p.threads) t.join();
  p.threads.clear();
  for (const Job& job : dropped)
    if (job.tracked) MainThreadQueue::CancelJob();
  dropped.clear();
  {
    // Without this reset, threads started by a later Enqueue would return at once.
    std::lock_guard<std::mutex> lock(p.mutex);
    p.stopping = false;
  }
  Application::RemoveShutdownStep(p.shutdownStep);
  p.shutdownStep = 0;
}

int WorkerPool::threadCount() { return Size(); }

}  // namespace engine
