#pragma once
// The fixed point at the start of each frame, before input and fixed steps: first the hand-over
// queue drains (MainThreadQueue::Drain: results of the network threads and the worker pool, in the
// order they were posted), then every hook runs once, in the order they were added. Add and
// Remove are safe from any thread; the hooks run on the main thread only.
#include <functional>

namespace engine {

class FrameHooks {
 public:
  static int Add(std::function<void()> hook);
  static void Remove(int id);
  // Drains the hand-over queue, then runs every hook once; called by the frame loop (and by tests
  // that drive a service by hand). Main thread only.
  static void RunAll();
};

}  // namespace engine
