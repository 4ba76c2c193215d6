#pragma once
// Engine services that must be pumped once per frame on the main thread (the HTTP multi handle,
// the WebSocket event queue) register here; the frame loop runs every hook at the start of each
// frame, before input and fixed steps, in the order they were added.
#include <functional>

namespace engine {

class FrameHooks {
 public:
  static int Add(std::function<void()> hook);
  static void Remove(int id);
  // Runs every hook once; called by the frame loop (and by tests that drive a service by hand).
  static void RunAll();
};

}  // namespace engine
