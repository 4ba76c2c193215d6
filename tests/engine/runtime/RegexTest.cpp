// Regular expressions over UTF-16 texts: positions are code-unit indices, lazy quantifiers, the
// Unicode categories and ranges the chat patterns use, and literal replacements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Regex.h"
#include "engine/runtime/Utf16.h"

using engine::Regex;
using engine::Utf8ToUtf16;

TEST(RegexTest, MatchesAtCodeUnitPositions) {
  struct Case {
    const char* pattern;
    const char* text;
    bool found;
    int index, length;
  };
  const Case cases[] = {
      {R"(\[[0-9,a-f,A-F]{2,10}\])", "😀x[ff0000]", true, 3, 8},       // after a pair of surrogates
      {R"(\[[u,U][r,R][l,L][^\]]*\].*?\[/[u,U][r,R][l,L][^\]]*\])", "[url=a]x[/url]y[/url]", true, 0, 14},  // shortest
      {R"(\[\\{0,1}[s,S][u,U][p,P,b,B]])", "a[sub]", true, 1, 5},
      {R"(\p{Cs})", "a😀", true, 1, 2},                                 // a character beyond the plane
      {R"(\p{Cs})", "abc中", false, 0, 0},
      {R"(\p{Co})", "a\xee\x80\x80", true, 1, 1},                       // U+E000
      {R"(\p{Cn})", "a\xe0\xb8\x80", true, 1, 1},                       // U+0E00 is unassigned
      {R"([\u2702-\u27B0])", "ok\xe2\x9c\x82", true, 2, 1},             // U+2702
      {"[一-龥]", "ab中", true, 2, 1},
      {"[가-퟿]", "x한", true, 1, 1},
      {"/[0-9][0-9]", "/1x", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    Regex r(c.pattern);
    auto m = r.Find(Utf8ToUtf16(c.text));
    ASSERT_EQ(m.has_value(), c.found);
    if (m) {
      EXPECT_EQ(m->index, c.index);
      EXPECT_EQ(m->length, c.length);
    }
  }
}

TEST(RegexTest, ReplacesLiterallyAndFindsAllFromAStart) {
  Regex color(R"(\[[0-9a-f]{6}\])");
  EXPECT_EQ(color.Replace(std::string("[ff0000]a[00ff00]b"), std::string("$1\\")), "$1\\a$1\\b");
  EXPECT_EQ(color.Replace(std::string("[ff0000]a[00ff00]b"), std::string(""), 1), "a[00ff00]b");
  const std::u16string text = u"[ff0000]a[00ff00]b";
  EXPECT_EQ(color.FindAll(text).size(), 2u);
  EXPECT_EQ(color.Find(text, 1)->index, 9);
  EXPECT_FALSE(color.Find(text, 100));
  EXPECT_THROW(Regex("[unclosed"), std::runtime_error);
}
