/*
 * Checks the text helpers of StringUtil: lower case, replacing, numbered placeholders, hex text
 * and Lua-style tracebacks. Each test passes literal input to static functions and compares the
 * whole result, so there is no fixture and no order between tests. Most cases are edge cases, such
 * as empty patterns, placeholders without an argument and malformed hex.
 */
#include "engine/runtime/StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::StringUtil;

namespace {

TEST(StringUtilTest, LowerCasesAsciiOnly) {
  EXPECT_EQ(StringUtil::ToLower("UI/Atlas_Icon.PNG"), "ui/atlas_icon.png");
  EXPECT_EQ(StringUtil::ToLower("ÄB名Z"), "Äb名z") << "UTF-8 bytes stay as they are";
}

TEST(StringUtilTest, ReplacesEveryOccurrence) {
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    const char* want;
  } cases[] = {
      {"RawAssets/RawAssets", "RawAssets", "RawAssetsLocal/en", "RawAssetsLocal/en/RawAssetsLocal/en"},
      {"aaaa", "aa", "a", "aa"},          // left to right, not overlapping, not rescanned
      {"local_cfg/x", "local_cfg/", "local_cfg/ch/", "local_cfg/ch/x"},  // the replacement holds `from`
      {"abc", "", "x", "abc"},            // an empty pattern changes nothing
      {"abc", "d", "x", "abc"},
      {"a\\b\\c", "\\", "/", "a/b/c"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::ReplaceAll(c.s, c.from, c.to), c.want) << c.s;
}

TEST(StringUtilTest, FormatsNumberedPlaceholders) {
  EXPECT_EQ(StringUtil::Format("Write Server File {0} to {1}", "a.txt", std::string("/c/A")),
            "Write Server File a.txt to /c/A");
  EXPECT_EQ(StringUtil::Format("{0}-{0}/{1}", 7, -2), "7-7/-2") << "every occurrence";
  EXPECT_EQ(StringUtil::Format("{0} {1}", "{1}", "x"), "{1} x") << "an argument is not searched again";
  EXPECT_EQ(StringUtil::Format("{2} {x} {} {0", "a"), "{2} {x} {} {0") << "no such argument: kept";
  // Numbers print in their shortest form (2.0 gives "2"), and a bool prints with a capital, unlike
  // C++ streams.
  EXPECT_EQ(StringUtil::Format("{0} {1} {2} {3}", 0.5f, 2.0, true, 'c'), "0.5 2 True c");
  // The index is read as a whole number: taking a single digit would give argument 1 followed by a
  // literal 0.
  EXPECT_EQ(StringUtil::Format("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten");
}

TEST(StringUtilTest, HexTextBothWays) {
  const unsigned char digest[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(StringUtil::Hex(digest, sizeof digest), "000FA5FF");
  EXPECT_EQ(StringUtil::Hex(digest, sizeof digest, false), "000fa5ff");
  EXPECT_EQ(StringUtil::Hex(""), "");
  std::string bytes;
  ASSERT_TRUE(StringUtil::FromHex("000fA5Ff", bytes));
  // The length is needed because the first byte is zero: built from the pointer alone, the
  // expected string would be empty.
  EXPECT_EQ(bytes, std::string("\x00\x0f\xa5\xff", 4));
  // Odd lengths are refused as well as digits outside 0-9 and a-f.
  for (const char* bad : {"0", "0g", "zz", "000"}) EXPECT_FALSE(StringUtil::FromHex(bad, bytes)) << bad;
}

TEST(StringUtilTest, TracebackTextReadsLikeLuas) {
  std::vector<StringUtil::StackLevel> levels = {
      {"Main.lua", 2, "Inner", 'L', 1},
      {"Main.lua", 5, "", 'L', 4},
      {"[C]", -1, "", 'C', -1},
      {"(tail call)", -1, "", 't', -1},
      {"Main.lua", 9, "", 'm', 0},
  };
  EXPECT_EQ(StringUtil::TracebackText(levels),
            "stack traceback:"
            "\n\tMain.lua:2: in function 'Inner'"
            "\n\tMain.lua:5: in function <Main.lua:4>"
            "\n\t[C]: ?"
            "\n\t(tail call): ?"
            "\n\tMain.lua:9: in main chunk");
  EXPECT_EQ(StringUtil::TracebackText({}), "stack traceback:");
}

}  // namespace
