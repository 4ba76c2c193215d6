#include "engine/runtime/FrameHooks.h"

#include "engine/runtime/Debug.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Hook {
  int id;
  std::function<void()> fn;
};
std::vector<Hook>& hooks() {
  static std::vector<Hook> h;
  return h;
}
int nextId = 1;
}  // namespace

int FrameHooks::Add(std::function<void()> hook) {
  int id = nextId++;
  hooks().push_back({id, std::move(hook)});
  return id;
}

void FrameHooks::Remove(int id) {
  auto& h = hooks();
  for (auto it = h.begin(); it != h.end(); ++it) {
    if (it->id == id) {
      h.erase(it);
      return;
    }
  }
}

void FrameHooks::RunAll() {
  std::vector<Hook> snapshot = hooks();
  for (auto& h : snapshot) {
    if (!h.fn) continue;
    // One failing hook does not stop the others.
    try {
      h.fn();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    } catch (...) {
      Debug::LogException("unknown exception in a frame hook");
    }
  }
}

}  // namespace engine
