#pragma once
// The loading screen as one line of text: "status:", the state text, a bar of the progress, its
// percentage and the download label ("status: Downloading the update... [#####---] 25%
// 1.00MB / 4.01MB"). The screen writes sizes as "1.50KB" and "4.01M"; the line names the
// megabytes "MB", so one unit system shows.
//
// Fitted to a terminal's width, the line gives up, in this order, until it fits: the bar's width
// (down to five cells), the bar, the end of the state text (cut with "…"), the state text, the
// "status:" word; the percentage and the download label stay unless they alone are wider than
// the terminal, and then the line is cut at its end.
#include <string>

#include "assets/loading/LoadingObserver.h"

class StatusLine {
 public:
  static constexpr int kBarWidth = 20;

  // The whole line, with the full bar (columns <= 0), or the line fitted to columns.
  static std::string Text(const LoadingObserver::Screen& screen, int columns = 0);
  // A download label with "MB" for the screen's megabyte unit "M" after a size's number.
  static std::string Units(const std::string& label);
  // Whole percent, rounded down: 100 only for a finished bar.
  static int Percent(float progress);
  // Terminal columns of a UTF-8 text (wide East Asian characters count 2).
  static int Columns(const std::string& text);
  // text cut to at most columns terminal columns, at a character's edge.
  static std::string Cut(const std::string& text, int columns);
};
