#pragma once
// The one hand-over from the engine's other threads (the WebSocket I/O thread, the HTTP thread,
// the worker pool) to the main thread. Any thread posts; the main thread runs the posts at one
// fixed point of the frame, its start (FrameHooks::RunAll runs Drain, then the frame hooks).
//
// Order: one queue for every producer, run in the order of posting, so what one thread posts keeps
// its order. A post made while the queue drains runs in the next drain.
// Under the virtual clock a drain first waits for the jobs begun on the main thread before it (the
// worker pool's and the local-file reads), so their results arrive in the frame after they started
// and frame counts stay reproducible; a network result arrives in the first drain after its post.
// What a post throws is logged (Debug::LogException); the posts behind it still run. A post's
// function is destroyed on the main thread, so what it holds (a script callback) is released there.
#include <chrono>
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
 public:
  using Fn = std::function<void()>;

  // The thread that runs the frame (the one that started the process).
  static bool IsMainThread();

  // Any thread.
  static void Post(Fn fn);

  // A job the virtual clock waits for. Begun on the main thread when the job starts; the thread
  // that ran it ends it once, with its result (a post) or without one.
  static void BeginJob();
  static void FinishJob(Fn result);
  static void CancelJob();

  // Main thread: runs what was posted before the call.
  static void Drain();
  // Main thread: blocks until a post waits or the timeout passes; true when one waits. For loops
  // that run frames until a network event.
  static bool WaitForPosts(std::chrono::milliseconds timeout);
  // Main thread: drops the posts not yet run, releasing what they hold here (shutdown).
  static void Discard();
  static size_t pendingCount();
};

}  // namespace engine
