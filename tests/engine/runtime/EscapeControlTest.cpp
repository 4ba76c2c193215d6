#include "engine/runtime/EscapeControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapeControlTest, WritesOutControlsAndKeepsUtf8) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"},
      // A reason phrase that retitles a terminal and clears its screen.
      {"404 \x1b]0;pwned\x07\x1b[2J", "404 \\e]0;pwned\\x07\\e[2J"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"下载 Ä ok 😀", "下载 Ä ok 😀"},              // valid UTF-8 stays
      {"csi \xc2\x9b" "2J", "csi \\u009b2J"},        // a C1 control, as UTF-8
      {"raw \x9b" "2J", "raw \\x9b2J"},              // a lone byte that is no UTF-8
      {"cut \xe4\xb8", "cut \\xe4\\xb8"},            // a sequence cut short
      {"long \xc0\xaf", "long \\xc0\\xaf"},          // an overlong '/'
      {"sur \xed\xa0\x80", "sur \\xed\\xa0\\x80"},   // a surrogate
      {"big \xf4\x90\x80\x80", "big \\xf4\\x90\\x80\\x80"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(engine::EscapeControl(c.in), c.want);
  }
}

}  // namespace
