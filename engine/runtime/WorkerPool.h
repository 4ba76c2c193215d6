#pragma once
// A small pool of worker threads for work that touches no script, scene or system state
// (digesting or unzipping a file, decoding an image, reading a local file). A job's result reaches
// the main thread through the MainThreadQueue; under the virtual clock it arrives in the frame after
// the job started (the drain waits for it), so frame counts stay reproducible.
// Started on first use; Application::Shutdown stops it (Reset too), a later job starts it again.
#include <functional>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

class WorkerPool {
 public:
  // Main thread. Runs work on a worker, then done on the main thread at the drain after work
  // ended. What work throws is logged; done still runs. done is run and destroyed on the main
  // thread; work is destroyed on its worker, so it holds nothing the main thread owns (no script
  // reference). A job not started when the pool stops is dropped unrun.
  static void Run(std::function<void()> work, std::function<void()> done = {});
  // The same for background work the frame never waits for (a coalesced write): under the virtual
  // clock too, done runs at the first drain after work ended, like a network result.
  static void RunInBackground(std::function<void()> work, std::function<void()> done = {});
  // The same as an operation a frame-stepped task can co_await: done on the main thread once work
  // has run. work outlives the task that awaits it: it holds what it uses.
  static AsyncOperationPtr RunAsync(std::function<void()> work);
  // Main thread: drops the jobs not started, waits for the running ones and joins the threads.
  static void Shutdown();
  static int threadCount();
};

}  // namespace engine
