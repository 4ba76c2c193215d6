#include "engine/runtime/FrameHooks.h"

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
    if (h.fn) h.fn();
  }
}

}  // namespace engine
