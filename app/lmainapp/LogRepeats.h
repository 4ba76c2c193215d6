#pragma once
// Collapses repeats of one log entry, so that an error raised every frame cannot flood the
// output. The first time an entry comes it is written whole; its repeats are counted, and at most
// once a second of the wall clock (also when the frames run on the virtual clock) one line says
// how many came since the entry's last line:
//   [X] Main.lua:4: attempt to index local 't' (a nil value) ... again, 30 times
// An entry quiet for a second after its last line is forgotten: when it comes back it is written
// whole again.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class LogRepeats {
 public:
  // Seconds of some steady clock.
  using Clock = std::function<double()>;
  // The wall clock: seconds of the steady clock.
  static double WallClock();

  explicit LogRepeats(double interval = 1.0, Clock clock = WallClock) : interval_(interval), clock_(std::move(clock)) {}

  // The lines to write for one entry (its whole text with the line break, `head` its first line
  // with its prefix) arriving now: the entry itself, a count, or nothing.
  std::vector<std::string> Add(const std::string& entry, const std::string& head);
  // The counts whose second is over (all of them when `all`), oldest entry first; called once a
  // frame and at the end of the run.
  std::vector<std::string> Flush(bool all = false);

  static std::string CountLine(const std::string& head, long count);

 private:
  struct Seen {
    std::string head;
    double lastLine = 0;  // when a line of this entry was last written
    long pending = 0;     // repeats since that line, not yet counted in a line
    unsigned long order = 0;
  };

  double interval_;
  Clock clock_;
  unsigned long next_ = 0;
  std::unordered_map<std::string, Seen> seen_;
};
