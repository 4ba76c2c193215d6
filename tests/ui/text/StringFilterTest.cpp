// The sensitive-word filter: its one scan over the filter, judge, break-in and white lists, tags
// skipped on request, the scripts' front and the request signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/LuaMainState.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/MessageBinding.h"
#include "engine/runtime/Utf16.h"
#include "tests/support/EngineFixture.h"
#include "ui/UiBindings.h"
#include "ui/text/ChatUtil.h"
#include "ui/text/StringFilterLogic.h"

namespace {

using Words = std::vector<std::string>;

// The order is the one insertFilterWords takes, and the empty defaults let a case name just its
// leading lists: {{"ab"}, {}, {"."}} means filter word "ab", no judge words and break-in ".".
struct Lists {
  Words filter = {}, judge = {}, breakIn = {}, white = {};
};

class StringFilterTest : public enginetest::EngineTest {
 protected:
  // The filter is a process-wide singleton, so its words are dropped here or they would reach the
  // next test.
  void TearDown() override {
    StringFilterLogic::ResetForTest();
    EngineTest::TearDown();
  }
  // Resets before inserting, because the lists of an earlier case would otherwise add up with
  // these. Take the reference anew for each case.
  static StringFilterLogic& Fresh(const Lists& l) {
    StringFilterLogic::ResetForTest();
    auto& f = *StringFilterLogic::ins();
    f.insertFilterWords(l.filter, l.judge, l.breakIn, l.white);
    return f;
  }
};

TEST_F(StringFilterTest, ReplacementStarsForbiddenWordsAndLeavesWhiteWordsWhole) {
  struct Case {
    Lists lists;
    std::string text;
    bool rich;
    std::string replaced;
  };
  // In "a.b" the break-in "." neither interrupts "ab" nor is starred, which gives "*.*". "abd"
  // starts like the white word "abc" but leaves it at "d", so "ab" is starred after all. With
  // judge words "ab" and "abc", "abcd" loses "ab" first, and the scan goes on at "cd".
  const std::vector<Case> cases = {
      {{{"ab"}}, "xaby", false, "x**y"},
      {{{"ab"}}, "abab", false, "****"},
      {{{"ab"}}, "abab ab", false, "**** **"},
      {{{"ab"}, {}, {"."}}, "a.b", false, "*.*"},
      {{{"ab"}, {}, {}, {"abc"}}, "abc", false, "abc"},
      {{{"ab"}, {}, {}, {"abc"}}, "abd", false, "**d"},
      // Only the matched span is starred: the later white word stays whole.
      {{{"ab"}, {}, {}, {"abc"}}, "ab abc", false, "** abc"},
      // A white word left unfinished at the end is examined again from its start.
      {{{"ab"}, {}, {}, {"abc"}}, "xab", false, "x**"},
      // The judge list walks first; a shortest word wins.
      {{{}, {"ab", "abc"}}, "abcd", false, "**cd"},
      {{{"cd"}, {"ab", "abc"}}, "abcd", false, "****"},
      {{{"ab"}}, "[ff0000]ab[-]", true, "[ff0000]**[-]"},
      {{{"ab"}}, "[ff0000]ab[-]", false, "[ff0000]**[-]"},
      {{{"坏蛋"}}, "你是坏蛋吗", false, "你是**吗"},
      {{{"ab"}}, "", false, ""},
      {{{}}, "xaby", false, "xaby"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Fresh(c.lists).replaceFilterWords(c.text, c.rich), c.replaced);
  }
}

TEST_F(StringFilterTest, ContainmentChecksFollowTheLongestWordAndNameIt) {
  struct Case {
    Lists lists;
    std::string text;
    bool rich;
    bool onFilter;
    bool onJudge;
    std::string named;
  };
  // Here the longest word wins, unlike in replacement: "xabc" names "abc", and "xabd" falls back
  // to "ab". With rich on, the tag in "a[b]b" is skipped, so "a" and the last "b" meet as "ab".
  const std::vector<Case> cases = {
      {{{"ab"}}, "xaby", false, true, false, ""},
      {{{"ab"}, {}, {"."}}, "a.b", false, true, false, ""},
      // The white walk never takes the last character here, so the word is found.
      {{{"ab"}, {}, {}, {"abc"}}, "abc", false, true, false, ""},
      {{{}, {"ab"}}, "xabc", false, false, true, "ab"},
      {{{}, {"ab", "abc"}}, "xabc", false, false, true, "abc"},
      {{{}, {"ab", "abc"}}, "xabd", false, false, true, "ab"},
      {{{"ab"}}, "a[b]b", true, true, false, ""},
      {{{"ab"}}, "a[b]b", false, false, false, ""},
      {{{"ab"}, {"ab"}}, "", false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto& f = Fresh(c.lists);
    // The last argument picks the list: true asks the filter words, false the judge words. The
    // named word comes from the judge list alone, so a filter hit still names "".
    EXPECT_EQ(f.containsFilterWords(c.text, c.rich, true), c.onFilter);
    EXPECT_EQ(f.containsFilterWords(c.text, c.rich, false), c.onJudge);
    EXPECT_EQ(f.containsFilterWordsReturnFilterWords(c.text, c.rich), c.named);
  }
}

TEST_F(StringFilterTest, TagRangesCoverColoursStylesAndLinksButNotEndTags) {
  const std::string text = "[ff0000]a[b]c[/b][sup][url=x y][-][/url]é[i]";
  const auto& tags = ChatUtil::GetRichTagIndexs(text);
  // Each key is the index of a "[" and each value the index just past its "]". "é" counts as one
  // unit although it takes two UTF-8 bytes, so "[i]" starts at 41. "[/b]" at 13 and "[-]" at 31
  // have no entry, while "[/url]" at 34 has one.
  const std::map<int, int> expected = {{0, 8}, {9, 12}, {17, 22}, {22, 31}, {34, 40}, {41, 44}};
  EXPECT_EQ(tags, expected);
  // One map, reused: the next call replaces it.
  EXPECT_TRUE(ChatUtil::GetRichTagIndexs(std::string("plain")).empty());
  EXPECT_TRUE(ChatUtil::helpDic.empty());
}

TEST_F(StringFilterTest, InsFirstReadResetsTheTriesAndCreateFilterWordsKeepsItsRecord) {
  StringFilterLogic::ResetForTest();
  // These words go in through a separate object before the first ins(), which then clears them.
  // Real words must therefore be inserted after ins() has been read once; the later read at the
  // end of the test leaves them in place.
  StringFilter().insertFilterWords({u"ab"}, {}, {}, {});
  auto f = StringFilterLogic::ins();
  EXPECT_FALSE(f->containsFilterWords("ab", false, true));
  f->insertFilterWords({"ab"}, {}, {}, {});
  auto record = f->CreateFilterWords();
  EXPECT_EQ(record, f->CreateFilterWords());
  EXPECT_TRUE(StringFilterLogic::ins()->containsFilterWords("ab", false, true));
}

class StringFilterLuaTest : public StringFilterTest {
 protected:
  void SetUp() override {
    StringFilterTest::SetUp();
    StringFilterLogic::ResetForTest();
    engine::lua::RegisterEngineBindings(lua);
    engine::lua::MessageBinding::BindGenerated(lua);
    RegisterUiBindings(lua);
  }
  void TearDown() override {
    lua.Dispose();
    StringFilterTest::TearDown();
  }
  // The text is copied before the pop, since Lua may free the string once it leaves the stack.
  // Numbers also pass lua_isstring and come back as text.
  std::string Global(const char* name) {
    lua_getglobal(lua.L(), name);
    std::string s = lua_isstring(lua.L(), -1) ? lua_tostring(lua.L(), -1) : "<not a string>";
    lua_pop(lua.L(), 1);
    return s;
  }
  LuaMainState lua;
};

TEST_F(StringFilterLuaTest, ScriptsFilterTextsAndSignRequests) {
  // Results are left in globals for the C++ checks below. An empty pair list still gives a
  // signature, made from the key alone, and tags[0] looks up the map key 0, not a first element.
  lua.DoString(R"(
    local f = StringFilterLogic.ins
    assert(f == StringFilterLogic.ins or f ~= nil)
    local rec = f:CreateFilterWords()
    rec.dataList:Add("kept")
    assert(f:CreateFilterWords().dataList.Count == 1)
    f:insertFilterWords({"ab"}, {"xy"}, {"."}, {"abc"})
    replaced = f:replaceFilterWords("xy a.b abc", false)
    assert(f:containsFilterWords("a.b", false, true) == true)
    assert(f:containsFilterWords("zz", false, true) == false)
    assert(f:containsFilterWords(nil, false, true) == false)
    assert(f:replaceFilterWords(nil, false) == nil)
    named = f:containsFilterWordsReturnFilterWords("axyz", false)
    signed = f:GenSignature("secret", {{"b", "2"}, {"a", "1"}, {"B", "3"}})
    keyOnly = f:GenSignature("secret", {})
    local tags = ChatUtil.GetRichTagIndexs("[ff0000]ab[-]")
    tag = tostring(tags[0])
  )");
  EXPECT_EQ(Global("replaced"), "** *.* abc");
  EXPECT_EQ(Global("named"), "xy");
  EXPECT_EQ(Global("signed"), "f76acd63e3d61204dfa785b4568b722e");
  EXPECT_EQ(Global("keyOnly"), "5ebe2294ecd0e0f08eab7690d2a6ee69");
  EXPECT_EQ(Global("tag"), "8");
}

TEST_F(StringFilterLuaTest, ARepeatedKeyOrAShortPairIsAScriptErrorAndSignsNothing) {
  // The three lists fail for different reasons: a key given twice, a pair without a value, and a
  // value that is a number instead of a string.
  for (const char* pairs : {R"({{"a", "1"}, {"a", "2"}})", R"({{"a", "1"}, {"b"}})", R"({{"a", 1}})"}) {
    SCOPED_TRACE(pairs);
    // Cleared first, so that a value left by an earlier round cannot hide an assignment that
    // should not have happened.
    lua.DoString("signed = nil");
    EXPECT_THROW(lua.DoString(std::string("signed = StringFilterLogic.ins:GenSignature('k', ") + pairs + ")"),
                 engine::lua::LuaException);
    EXPECT_EQ(Global("signed"), "<not a string>");
  }
}

TEST(Utf16Test, RoundTripsAndMalformedBytesReadAsReplacement) {
  // The four characters take one, two, three and four bytes in UTF-8, so each sequence length is
  // covered.
  const std::string text = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";
  const std::u16string wide = engine::Utf8ToUtf16(text);
  EXPECT_EQ(wide, std::u16string(u"a\u00e9\u4f60\U0001F600"));
  EXPECT_EQ(wide.size(), 5u);  // the emoji is two code units
  EXPECT_EQ(engine::Utf16ToUtf8(wide), text);
  // The literal is split because "a" is a hexadecimal digit and would otherwise join the \xFF
  // escape. The lone \xC3 at the end is an unfinished sequence and gives one U+FFFD.
  EXPECT_EQ(engine::Utf8ToUtf16("\xFF" "a\xC3"), std::u16string(u"\uFFFDa\uFFFD"));
  // An overlong form of "/" is refused, and each of its two bytes becomes a replacement character.
  EXPECT_EQ(engine::Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));
  // A high surrogate without its partner has no UTF-8 form, so the bytes of U+FFFD are expected.
  EXPECT_EQ(engine::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
