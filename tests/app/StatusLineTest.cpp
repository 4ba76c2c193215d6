// The host's status line: one unit system for the sizes, and at every terminal width the
// percentage and the sizes stay while the bar, then the state text, give way.
#include <gtest/gtest.h>

#include <string>

#include "app/lmainapp/StatusLine.h"

namespace {

// With all parts shown the line is 76 columns wide: 8 for "status: ", 25 for the state, 22 for the
// bar with its brackets, 3 for the percentage, 15 for the sizes and 3 spaces between them. The
// widths in the cases below follow from that sum.
LoadingObserver::Screen Downloading(const std::string& state = "Downloading the update...") {
  LoadingObserver::Screen s;
  s.open = true;
  s.progressShown = true;
  s.progress = 0.25f;
  s.progressLabel = "25%";
  s.downloadShown = true;
  s.downloadLabel = "1.00M / 4.01M";
  s.stateShown = true;
  s.stateText = state;
  return s;
}

// The B is added just to an M that has a number before it and nothing of its word after it, so a
// label already in MB comes back unchanged.
TEST(StatusLineUnits, TheScreensMegabytesAreWrittenMB) {
  struct Case {
    const char* label;
    const char* shown;
  } cases[] = {
      {"0.00KB / 4.01M", "0.00KB / 4.01MB"},
      {"1024.00KB/1.00M", "1024.00KB/1.00MB"},
      {"5.00M", "5.00MB"},
      {"5.00MB", "5.00MB"},      // already so
      {"2.00Mbit", "2.00Mbit"},  // another unit
      {"M1 of 3", "M1 of 3"},    // no number before it
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusLine::Units(c.label), c.shown) << c.label;
}

// Progress is a share from 0 to 1 of the 20 cells, so 0.25 fills 5 of them. A part that is not
// shown leaves no gap: its space goes with it.
TEST(StatusLineText, TheWholeLineHasTheFullBarAndTheSizesInKBAndMB) {
  EXPECT_EQ(StatusLine::Text(Downloading()), "status: Downloading the update... [#####---------------] 25% 1.00MB / 4.01MB");
  LoadingObserver::Screen s = Downloading();
  s.downloadLabel = "0.00KB / 4.01M";
  s.progress = 0;
  EXPECT_EQ(StatusLine::Text(s), "status: Downloading the update... [--------------------] 0% 0.00KB / 4.01MB");
  s.progress = 1;
  s.downloadShown = false;
  s.stateShown = false;
  EXPECT_EQ(StatusLine::Text(s), "status: [####################] 100%");
}

// The bar loses cells one at a time from 20 to 5, the filled share rounded down: at 75 columns 19
// * 0.25 = 4.75 fills 4. At 60 four cells would be left, so the bar goes whole. Then the state is
// cut: at 50, the percentage, sizes and a space take 20 and "status: " takes 8, leaving 22 for 21
// letters and the "…". At 29 the "…" would stand alone, so the state goes, and below 27 the prefix
// too.
TEST(StatusLineText, ANarrowTerminalShrinksTheBarThenTheStateAndKeepsPercentAndSizes) {
  struct Case {
    int columns;
    const char* line;
  } cases[] = {
      {120, "status: Downloading the update... [#####---------------] 25% 1.00MB / 4.01MB"},
      {76, "status: Downloading the update... [#####---------------] 25% 1.00MB / 4.01MB"},
      {75, "status: Downloading the update... [####---------------] 25% 1.00MB / 4.01MB"},
      {66, "status: Downloading the update... [##--------] 25% 1.00MB / 4.01MB"},
      {61, "status: Downloading the update... [#----] 25% 1.00MB / 4.01MB"},
      {60, "status: Downloading the update... 25% 1.00MB / 4.01MB"},
      {50, "status: Downloading the updat\u2026 25% 1.00MB / 4.01MB"},
      {36, "status: Downloa\u2026 25% 1.00MB / 4.01MB"},
      {30, "status: D\u2026 25% 1.00MB / 4.01MB"},
      {29, "status: 25% 1.00MB / 4.01MB"},
      {28, "status: 25% 1.00MB / 4.01MB"},
      {26, "25% 1.00MB / 4.01MB"},
      {19, "25% 1.00MB / 4.01MB"},
      {10, "25% 1.00MB"},  // the percentage and sizes alone are too wide: cut at the end
  };
  for (const auto& c : cases) EXPECT_EQ(StatusLine::Text(Downloading(), c.columns), c.line) << c.columns << " columns";
}

TEST(StatusLineText, AtEveryWidthTheLineFitsAndKeepsWhatMattersMost) {
  for (const std::string state : {"Downloading the update...", "\u6b63\u5728\u4e0b\u8f7d\u66f4\u65b0\u8d44\u6e90\u5305"}) {
    LoadingObserver::Screen s = Downloading(state);
    const int whole = StatusLine::Columns(StatusLine::Text(s));
    for (int columns = 1; columns <= whole + 5; ++columns) {
      SCOPED_TRACE(state + " at " + std::to_string(columns) + " columns");
      std::string line = StatusLine::Text(s, columns);
      EXPECT_LE(StatusLine::Columns(line), columns) << line;
      // 19 is the width of the percentage and sizes together; in a narrower terminal they are cut
      // themselves.
      if (columns >= 19) {
        EXPECT_NE(line.find("25% 1.00MB / 4.01MB"), std::string::npos) << line;
      }
      // The bar goes before the state text is cut.
      if (line.find('[') != std::string::npos) {
        // rfind at position 0 is a starts-with test: while a bar is there, the state before it
        // must be whole.
        EXPECT_EQ(line.rfind("status: " + state + " [", 0), 0u) << line;
      }
      if (line.find("\u2026") != std::string::npos) {
        EXPECT_EQ(line.find('['), std::string::npos) << line;
      }
    }
  }
}

TEST(StatusLineText, WideCharactersAreCutAtTheirEdge) {
  LoadingObserver::Screen s = Downloading("\u6b63\u5728\u4e0b\u8f7d\u66f4\u65b0");  // 12 columns
  s.progressShown = false;
  s.downloadShown = false;
  EXPECT_EQ(StatusLine::Text(s, 20), "status: \u6b63\u5728\u4e0b\u8f7d\u66f4\u65b0");
  // 19 columns: "status: " and 11 columns, of which the "…" takes one; five characters fit.
  EXPECT_EQ(StatusLine::Text(s, 19), "status: \u6b63\u5728\u4e0b\u8f7d\u66f4\u2026");
  // 10 columns for the state: the "…" leaves 9, four characters take 8, and the line ends one
  // column short rather than split a character.
  EXPECT_EQ(StatusLine::Text(s, 18), "status: \u6b63\u5728\u4e0b\u8f7d\u2026");
  // Cut adds no "…" of its own.
  EXPECT_EQ(StatusLine::Cut("\u6b63\u5728", 3), "\u6b63");
  EXPECT_EQ(StatusLine::Columns("a\u6b63b"), 4);
}

}  // namespace
