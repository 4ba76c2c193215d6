/*
 * Keeps a mutex-guarded list of hooks, which RunAll copies and runs after draining the main-thread
 * queue, so the hooks see the effects of work posted before.
 */
#include "engine/runtime/FrameHooks.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Debug.h"
#include "engine/runtime/InterpreterUnwind.h"
#include "engine/runtime/MainThreadQueue.h"

namespace engine {
namespace {
struct Hook {
  int id;
  std::function<void()> fn;
};
struct Hooks {
  std::mutex mutex;
  std::vector<Hook> list;
  int nextId = 1;
};
Hooks& hooks() {
  static Hooks h;
  return h;
}
}  // namespace

int FrameHooks::Add(std::function<void()> hook) {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  int id = h.nextId++;
  h.list.push_back({id, std::move(hook)});
  return id;
}

void FrameHooks::Remove(int id) {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  for (auto it = h.list.begin(); it != h.list.end(); ++it) {
    if (it->id == id) {
      h.list.erase(it);
      return;
    }
  }
}

void FrameHooks::RunAll() {
  MainThreadQueue::Drain();
  std::vector<Hook> snapshot;
  {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    snapshot = hooks().list;
  }
  // The lock is free here, so a hook may add or remove hooks, itself included. One added now first
  // runs in the next RunAll; one removed now still runs in this pass.
  for (auto& h : snapshot) {
    if (!h.fn) continue;
    // One failing hook does not stop the others.
    try {
      h.fn();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    } catch (...) {
      // Comes before the log call, so an exception it rethrows is not logged and ends this pass.
      RethrowInterpreterUnwind();
      Debug::LogException("unknown exception in a frame hook");
    }
  }
}

}  // namespace engine
