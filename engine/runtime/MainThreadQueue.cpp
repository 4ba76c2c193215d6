#include "engine/runtime/MainThreadQueue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/InterpreterUnwind.h"

namespace engine {
namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id g_mainThread = std::this_thread::get_id();

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;    // the queue turned non-empty
  std::condition_variable jobsDone;  // the last tracked job ended
  std::deque<MainThreadQueue::Fn> items;
  size_t jobs = 0;
};

// Never destroyed: threads still running at exit may post; nothing is run then.
Queue& queue() {
  static Queue* q = new Queue;
  return *q;
}

void RunGuarded(MainThreadQueue::Fn& fn) {
  try {
    if (fn) fn();
  } catch (const std::exception& e) {
    Debug::LogException(e.what());
  } catch (...) {
    RethrowInterpreterUnwind();
    Debug::LogException("unknown exception in a main-thread post");
  }
}

}  // namespace

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

void MainThreadQueue::Post(Fn fn) {
  Queue& q = queue();
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    wasEmpty = q.items.empty();
    q.items.push_back(std::move(fn));
  }
  if (wasEmpty) q.posted.notify_all();
}

void MainThreadQueue::BeginJob() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  ++q.jobs;
}

void MainThreadQueue::FinishJob(Fn result) {
  Queue& q = queue();
  bool last;
  {
    // The result is queued in the same step that ends the job: a drain that saw the job end finds it.
    std::lock_guard<std::mutex> lock(q.mutex);
    if (result) q.items.push_back(std::move(result));
    last = --q.jobs == 0;
  }
  q.posted.notify_all();
  if (last) q.jobsDone.notify_all();
}

void MainThreadQueue::CancelJob() { FinishJob({}); }

void MainThreadQueue::Drain() {
  Queue& q = queue();
  std::deque<Fn> batch;
  {
    std::unique_lock<std::mutex> lock(q.mutex);
    if (Application::isVirtualClock()) q.jobsDone.wait(lock, [&] { return q.jobs == 0; });
    batch.swap(q.items);
  }
  while (!batch.empty()) {
    Fn fn = std::move(batch.front());
    batch.pop_front();
    RunGuarded(fn);
  }
}

bool MainThreadQueue::WaitForPosts(std::chrono::milliseconds timeout) {
  Queue& q = queue();
  std::unique_lock<std::mutex> lock(q.mutex);
  return q.posted.wait_for(lock, timeout, [&] { return !q.items.empty(); });
}

void MainThreadQueue::Discard() {
  Queue& q = queue();
  std::deque<Fn> dropped;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    dropped.swap(q.items);
  }
  // Destroyed here, outside the lock: a destructor may post.
  dropped.clear();
}

size_t MainThreadQueue::pendingCount() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.items.size();
}

}  // namespace engine
