#include "app/lmainapp/LogRepeats.h"

#include <algorithm>

namespace {
// A second of frames of a fixed step sums to a hair under a second.
constexpr double kSlack = 1e-6;
}  // namespace

std::string LogRepeats::CountLine(const std::string& head, long count) {
  return head + " ... again, " + std::to_string(count) + (count == 1 ? " time\n" : " times\n");
}

std::vector<std::string> LogRepeats::Add(const std::string& entry, const std::string& head, double now) {
  auto it = seen_.find(entry);
  if (it == seen_.end()) {
    seen_.emplace(entry, Seen{head, now, 0, next_++});
    return {entry};
  }
  Seen& s = it->second;
  if (now - s.lastLine < interval_ - kSlack) {
    ++s.pending;
    return {};
  }
  s.lastLine = now;
  if (s.pending == 0) return {entry};  // back after a quiet second: whole again
  long count = s.pending + 1;
  s.pending = 0;
  return {CountLine(s.head, count)};
}

std::vector<std::string> LogRepeats::Flush(double now, bool all) {
  std::vector<Seen*> due;
  for (auto it = seen_.begin(); it != seen_.end();) {
    Seen& s = it->second;
    bool over = now - s.lastLine >= interval_ - kSlack;
    if (s.pending > 0 && (over || all)) {
      due.push_back(&s);
      ++it;
    } else if (over || all) {
      it = seen_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Seen* a, const Seen* b) { return a->order < b->order; });
  std::vector<std::string> lines;
  for (Seen* s : due) {
    lines.push_back(CountLine(s->head, s->pending));
    s->pending = 0;
    s->lastLine = now;
  }
  return lines;
}
