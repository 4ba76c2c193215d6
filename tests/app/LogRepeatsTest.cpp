// The collapse of repeated log lines, on a clock the test sets: the first entry whole, then one
// count a second with exactly the repeats since the entry's last line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lmainapp/LogRepeats.h"

namespace {

using Lines = std::vector<std::string>;

class LogRepeatsTest : public ::testing::Test {
 protected:
  // One arrival of an entry at a time of the test's clock.
  Lines At(double t, const std::string& entry) {
    now = t;
    return repeats.Add(entry + "\n", entry);
  }
  Lines FlushAt(double t, bool all = false) {
    now = t;
    return repeats.Flush(all);
  }

  double now = 0;
  LogRepeats repeats{1.0, [this] { return now; }};
};

TEST_F(LogRepeatsTest, EachCountIsTheRepeatsSinceTheLastLineExactly) {
  struct Step {
    double at;
    const char* entry;  // nullptr: a flush
    Lines lines;
  } steps[] = {
      {0.0, "[X] a", {"[X] a\n"}},
      {0.25, "[X] a", {}},
      {0.5, "[X] a", {}},
      {0.5, "[W] b", {"[W] b\n"}},  // another entry: whole, counted apart
      {0.75, "[X] a", {}},
      {0.75, nullptr, {}},  // nothing due within the second
      {1.0, "[X] a", {"[X] a ... again, 4 times\n"}},  // 0.25, 0.5, 0.75 and this one
      {1.25, "[X] a", {}},
      {1.25, "[W] b", {}},
      {1.5, "[W] b", {"[W] b ... again, 2 times\n"}},  // b's second since 0.5 is over: 1.25 and this one
      {2.0, nullptr, {"[X] a ... again, 1 time\n"}},   // a's since 1.0; b's since 1.5 is not over
      {2.5, nullptr, {}},                                // b quiet for a second: forgotten
      {2.5, "[W] b", {"[W] b\n"}},
      {2.75, "[X] a", {}},  // a's count line at 2.0 opened a new second
      {3.5, nullptr, {"[X] a ... again, 1 time\n"}},
      {4.5, nullptr, {}},       // a quiet second after the last line: forgotten
      {4.5, "[X] a", {"[X] a\n"}},  // back: whole again
      {4.75, "[X] a", {}},
      {5.75, "[X] a", {"[X] a ... again, 2 times\n"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.at) + " " + (s.entry ? s.entry : "flush"));
    EXPECT_EQ(s.entry ? At(s.at, s.entry) : FlushAt(s.at), s.lines);
  }
}

TEST_F(LogRepeatsTest, TheEndOfTheRunCountsWhatIsPendingInTheOrderTheEntriesFirstCame) {
  At(0, "[E] first");
  At(0.1, "[W] second");
  for (int i = 0; i < 7; ++i) At(0.2, "[W] second");
  for (int i = 0; i < 3; ++i) At(0.3, "[E] first");
  At(0.4, "[I] once");
  EXPECT_EQ(FlushAt(0.5, true), (Lines{"[E] first ... again, 3 times\n", "[W] second ... again, 7 times\n"}));
  EXPECT_EQ(FlushAt(0.5, true), Lines{});
}

// Thousands of frames a second of the virtual clock: what counts is the wall clock's second.
TEST_F(LogRepeatsTest, ManyRepeatsWithinOneSecondAreOneCount) {
  EXPECT_EQ(At(10, "[X] boom"), Lines{"[X] boom\n"});
  for (int i = 1; i < 4000; ++i) EXPECT_TRUE(At(10 + i * 0.0002, "[X] boom").empty()) << i;
  EXPECT_EQ(FlushAt(11), Lines{"[X] boom ... again, 3999 times\n"});
}

TEST(LogRepeatsClock, TheDefaultClockIsTheWallClock) {
  double a = LogRepeats::WallClock();
  double b = LogRepeats::WallClock();
  EXPECT_GT(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
