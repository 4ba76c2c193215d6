/*
 * Builds the loading display as one line and squeezes it into a given number of terminal columns.
 * StatusLine::Text() makes the screen's texts printable, then composes the line again and again
 * with less in it, returns the first version that fits, and cuts the last one if none does.
 * Measuring and cutting both walk the text through EachCharacter(), so widths and cut points
 * agree. Nothing is kept between calls.
 */
#include "app/lmainapp/StatusLine.h"

#include <cctype>

#include "app/lmainapp/TerminalText.h"

namespace {

constexpr int kMinBarWidth = 5;  // the bar's cells before it goes
const char* const kEllipsis = "\u2026";

// Columns a code point takes on a terminal: 2 for the wide East Asian ranges, else 1.
int Width(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                 (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                 (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD)
             ? 2
             : 1;
}

// Walks the characters of a UTF-8 text; f(byte offset, columns) returns false to stop there.
template <typename F>
void EachCharacter(const std::string& text, F f) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence's length; a stray continuation byte or an invalid lead
    // counts as one character, so the walk still moves on.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence broken off by the end of the text is taken byte by byte, which keeps the loop
    // below inside the string.
    if (i + len > text.size()) len = 1;
    // For len 3 the mask is 0x7F >> 3 = 0x0F, the lead byte's payload bits; each following byte
    // adds six more.
    char32_t cp = len == 1 ? c : static_cast<char32_t>(c & (0x7F >> len));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!f(i, Width(cp))) return;
    i += len;
  }
}

struct Parts {
  std::string state;   // empty: none
  bool progress = false;
  int percent = 0;
  std::string label;   // empty: none
};

// barWidth < 0: no bar.
std::string Compose(const Parts& p, bool prefix, const std::string& state, int barWidth) {
  std::string t = prefix ? "status:" : "";
  auto add = [&t](const std::string& piece) { t += (t.empty() ? "" : " ") + piece; };
  if (!state.empty()) add(state);
  if (p.progress) {
    if (barWidth >= 0) {
      // Rounds down: of 20 cells 25% fills 5 and 99% fills 19, so the bar is full only at 100%.
      int filled = p.percent * barWidth / 100;
      add("[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(barWidth - filled), '-') + "]");
    }
    add(std::to_string(p.percent) + "%");
  }
  if (!p.label.empty()) add(p.label);
  return t;
}

// The state text in at most columns columns, "…" at its end when cut.
std::string Shorten(const std::string& state, int columns) {
  if (StatusLine::Columns(state) <= columns) return state;
  // One column is held back for the ellipsis. When a wide first character does not fit in the
  // rest, the result is empty, not a lone ellipsis.
  std::string kept = StatusLine::Cut(state, columns - 1);
  return kept.empty() ? std::string() : kept + kEllipsis;
}

}  // namespace

int StatusLine::Percent(float progress) {
  float p = progress * 100.0f;
  // Written as a negation so that NaN, which fails the comparison, gives 0 like zero and negative
  // values.
  if (!(p > 0)) return 0;
  // Just below 1.0 the multiplication can round up to 100; such a value stays at 99.
  if (p >= 100) return progress >= 1.0f ? 100 : 99;
  return static_cast<int>(p);
}

std::string StatusLine::Units(const std::string& label) {
  std::string out;
  out.reserve(label.size() + 4);
  for (size_t i = 0; i < label.size(); ++i) {
    out += label[i];
    bool afterNumber = i > 0 && std::isdigit(static_cast<unsigned char>(label[i - 1]));
    // "4.01M" becomes "4.01MB", while "4.01MB" stays as it is because a letter follows its M.
    bool wordEnds = i + 1 == label.size() || !std::isalpha(static_cast<unsigned char>(label[i + 1]));
    if (label[i] == 'M' && afterNumber && wordEnds) out += 'B';
  }
  return out;
}

int StatusLine::Columns(const std::string& text) {
  int used = 0;
  EachCharacter(text, [&](size_t, int w) {
    used += w;
    return true;
  });
  return used;
}

std::string StatusLine::Cut(const std::string& text, int columns) {
  if (columns <= 0) return {};
  int used = 0;
  size_t end = text.size();
  EachCharacter(text, [&](size_t at, int w) {
    if (used + w > columns) {
      end = at;
      return false;
    }
    used += w;
    return true;
  });
  return text.substr(0, end);
}

std::string StatusLine::Text(const LoadingObserver::Screen& s, int columns) {
  Parts p;
  if (s.stateShown) p.state = TerminalText::Printable(s.stateText, false);
  p.progress = s.progressShown;
  p.percent = Percent(s.progress);
  if (s.downloadShown) p.label = TerminalText::Printable(Units(s.downloadLabel), false);

  std::string line = Compose(p, true, p.state, kBarWidth);
  if (columns <= 0 || Columns(line) <= columns) return line;
  auto fits = [columns](const std::string& t) { return Columns(t) <= columns; };

  // A 76-column line on 70 columns loses six cells and keeps a 14-cell bar; on 60 columns it would
  // need a bar of 4, so the bar goes.
  if (p.progress)
    for (int w = kBarWidth - 1; w >= kMinBarWidth; --w)
      if (fits(line = Compose(p, true, p.state, w))) return line;
  // The first pass tries the whole state text without the bar. It ends at 2 columns, one character
  // and the ellipsis.
  for (int c = Columns(p.state); c >= 2; --c)
    if (fits(line = Compose(p, true, Shorten(p.state, c), -1))) return line;
  if (fits(line = Compose(p, true, "", -1))) return line;
  return Cut(Compose(p, false, "", -1), columns);
}
