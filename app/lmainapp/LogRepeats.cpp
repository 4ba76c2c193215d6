/*
 * Add handles each arriving entry and Flush the passing of time; both work on one map keyed by the
 * entry's full text, and whichever writes a count zeroes pending and restarts that entry's
 * interval.
 */
#include "app/lmainapp/LogRepeats.h"

#include <algorithm>
#include <chrono>

double LogRepeats::WallClock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string LogRepeats::CountLine(const std::string& head, long count) {
  return head + " ... again, " + std::to_string(count) + (count == 1 ? " time\n" : " times\n");
}

std::vector<std::string> LogRepeats::Add(const std::string& entry, const std::string& head) {
  double now = clock_();
  auto it = seen_.find(entry);
  if (it == seen_.end()) {
    seen_.emplace(entry, Seen{head, now, 0, next_++});
    return {entry};
  }
  Seen& s = it->second;
  // With a 1 s interval and no Flush between, arrivals at 0, 0.3, 0.6 and 1.2 s give the entry
  // whole, nothing, nothing, then "again, 3 times".
  if (now - s.lastLine < interval_) {
    ++s.pending;
    return {};
  }
  s.lastLine = now;
  if (s.pending == 0) return {entry};  // back after a quiet second: whole again
  // This one is a repeat too, counted in the line instead of written.
  long count = s.pending + 1;
  s.pending = 0;
  return {CountLine(s.head, count)};
}

std::vector<std::string> LogRepeats::Flush(bool all) {
  double now = clock_();
  std::vector<Seen*> due;
  for (auto it = seen_.begin(); it != seen_.end();) {
    Seen& s = it->second;
    bool over = now - s.lastLine >= interval_;
    if (s.pending > 0 && (over || all)) {
      due.push_back(&s);
      ++it;
    } else if (over || all) {
      // Pointers already in due stay valid: erasing from an unordered_map invalidates only the
      // erased element.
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
    // The entry stays in the map, so a repeat within the next interval is counted, not written
    // whole.
    s->lastLine = now;
  }
  return lines;
}
