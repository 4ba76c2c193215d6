// Text from outside on the terminal: control characters become escapes, the rest stays.
#include <gtest/gtest.h>

#include <string>

#include "app/lmainapp/TerminalText.h"

namespace {

TEST(TerminalText, ControlCharactersAreWrittenAsEscapes) {
  struct Case {
    // A std::string with an explicit length, so that the NUL inside one case is part of the text.
    std::string text;
    bool keepLineBreaks;
    std::string shown;
  } cases[] = {
      {"plain text, 中文", true, "plain text, 中文"},
      {"\x1b]0;title\x07\x1b[2J", true, "\\x1b]0;title\\x07\\x1b[2J"},
      {"a\nb\tc", true, "a\nb\tc"},
      {"a\nb", false, "a\\x0ab"},
      {"over\rwrite", true, "over\\x0dwrite"},
      {std::string("nul\0del\x7f", 8), true, "nul\\x00del\\x7f"},
      {"csi\xc2\x9b" "2J", true, "csi\\u009b2J"},
      {"\xc2\xa0nbsp", true, "\xc2\xa0nbsp"},
      {"cut\xc2", true, "cut\xc2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalText::Printable(c.text, c.keepLineBreaks), c.shown);
  }
}

}  // namespace
