// The small JSON tree, the flag set, the split-and-convert helpers and the label colours.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "platform/BitBoolMap.h"
#include "platform/ColorUtil.h"
#include "platform/JsonObject.h"
#include "platform/OperateUtil.h"
#include "platform/SplitChar.h"

namespace {

using JsonObject::Json;

TEST(JsonObjectTest, TheReaderAndWriterAgreeAndStopWhereTheyStop) {
  // Covers the value kinds the reader knows: text, whole number, list and nested object. The text
  // has no spaces, as the writer puts none in.
  const std::string round = R"({"a":"x","b":12,"c":["y",3,{"d":"z"}],"e":{"f":1}})";
  EXPECT_EQ(Json::Parse(round)->ToString(), round);
  // The reader stops quietly at what it does not know and keeps what it has read so far. A space
  // between key and colon, or the word true, leaves an empty object; an empty inner object ends
  // the reading, so "b" after it is dropped. Line breaks around keys and values are accepted.
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {R"({"a" :1})", "{}"},
      {R"({"a":true,"b":1})", "{}"},
      {R"({"a":{},"b":1})", R"({"a":{}})"},
      {R"({"s":"say \"hi\"","n":-4})", R"({"s":"say \"hi\"","n":-4})"},
      {"{ \"a\" : 1 }", "{}"},
      {"{\r\n\"a\":\n 5 }", R"({"a":5})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Json::Parse(c.text)->ToString(), c.written) << c.text;
  auto quoted = Json::Parse(R"({"s":"say \"hi\""})");
  // The backslashes stay in the value as read. The writer can therefore put the value out
  // unchanged; unescaping on one side alone would break the round trip above.
  EXPECT_EQ((*quoted)["s"].ToString(), "say \\\"hi\\\"");
}

TEST(JsonObjectTest, TypedAccessAndItsErrors) {
  auto j = Json::Parse(R"({"list":["y",3],"n":5,"node":{"k":"v"}})");
  EXPECT_EQ((*j)["n"].ToInt(), 5);
  EXPECT_EQ((*j)["node"]["k"].ToString(), "v");
  EXPECT_EQ((*j)["list"][1].ToInt(), 3);
  EXPECT_EQ((*j)["list"][0].item.ItemType, JsonObject::JsonItemType::String);
  // A parsed list holds items of mixed type, so it cannot be taken as a text array. ToArray works
  // for a value stored as a vector of strings, as shown with "texts" below.
  EXPECT_THROW((*j)["list"].ToArray(), std::bad_cast);
  // The error type tells the cases apart: out_of_range for a value of the wrong kind,
  // invalid_argument for a key that is not there.
  EXPECT_THROW((*j)["node"].ToInt(), std::out_of_range);
  EXPECT_THROW((*j)["n"]["k"], std::out_of_range);
  EXPECT_THROW((*j)["missing"], std::invalid_argument);
  Json made;
  made.Add("texts", std::vector<std::string>{"p", "q"});
  EXPECT_EQ(*made["texts"].ToArray(), (std::vector<std::string>{"p", "q"}));
  EXPECT_THROW(made.Add("", 1), std::invalid_argument);
  EXPECT_THROW(made.Add("k", static_cast<const char*>(nullptr)), std::invalid_argument);
  // A list value of another type is written as an empty place.
  auto list = std::make_shared<JsonObject::List>();
  list->push_back({std::string("a")});
  list->push_back({2.5});
  list->push_back({int32_t{1}});
  Json other;
  other.Add("l", list);
  EXPECT_EQ(other.ToString(), R"({"l":["a",,1]})");
  EXPECT_THROW(Json::Parse(R"({"a":"open)"), std::out_of_range);
}

// The text ending where the reader still expects a character is the end-of-text error, never
// the object read so far.
TEST(JsonObjectTest, AnUnterminatedTextIsTheEndOfTextError) {
  // The texts end at different places: after a value, after a comma, within a number, in a key,
  // after a colon, inside a list and right after the opening brace.
  for (const char* text : {R"({"a":"x")", R"({"a":"x",)", R"({"a":12)", R"({"a":[1,"y"])", R"({"a":{"b":1})",
                           R"({"a":"x" )", R"({"a)", R"({"a":)", R"({"a":[1,)", "{"}) {
    SCOPED_TRACE(text);
    try {
      Json::Parse(text);
      // Reached only if Parse returns. An exception of another type is not caught here and fails
      // the test as well.
      ADD_FAILURE() << "parsed";
    } catch (const std::out_of_range& e) {
      // The message is compared too, since standard string access can also throw out_of_range.
      EXPECT_STREQ(e.what(), "JsonConvert: unexpected end of text");
    }
  }
  // What ends where the reader stops is no error.
  EXPECT_EQ(Json::Parse(R"({"a":"x"})")->ToString(), R"({"a":"x"})");
  // A blank after the closing brace is not looked at: the reader is done with the outer object.
  EXPECT_EQ(Json::Parse(R"({"a":"x"} )")->ToString(), R"({"a":"x"})");
  EXPECT_EQ(Json::Parse("{}")->ToString(), "{}");
}

// Lists and objects nest at most Reader::kMaxDepth levels: one more is a clear error, and a text
// nesting far deeper is that error too, not the end of the stack.
TEST(JsonObjectTest, NestingPastTheLimitIsAnErrorNotTheEndOfTheStack) {
  constexpr int kMax = JsonObject::JsonConvert::Reader::kMaxDepth;
  // Wraps the innermost object depth - 1 times: depth 3 gives {"a":{"a":{"a":1}}}.
  auto objects = [](int depth) {
    std::string t;
    for (int i = 1; i < depth; ++i) t += "{\"a\":";
    t += "{\"a\":1}";
    for (int i = 1; i < depth; ++i) t += "}";
    return t;
  };
  // The outer object counts as a level: depth 3 gives {"a":[[1]]}.
  auto lists = [](int depth) {  // one object around depth - 1 lists
    return "{\"a\":" + std::string(static_cast<size_t>(depth - 1), '[') + "1" + std::string(static_cast<size_t>(depth - 1), ']') + "}";
  };
  EXPECT_EQ(Json::Parse(objects(kMax))->ToString(), objects(kMax));
  EXPECT_EQ(Json::Parse(lists(kMax))->ToString(), lists(kMax));
  struct Case {
    const char* name;
    std::string text;
  };
  // The far cases would need hundreds of thousands of nested calls without the limit. Two of them
  // are never closed, so the depth error has to come on the way down, before the end of the text
  // is met. The mixed one shows that lists and objects share one count.
  const Case cases[] = {
      {"objects one past", objects(kMax + 1)},
      {"lists one past", lists(kMax + 1)},
      {"objects far past", objects(300000)},
      {"lists far past, never closed", "{\"a\":" + std::string(1000000, '[')},
      {"mixed", [] {
         std::string t = "{\"a\":";
         for (int i = 0; i < 200000; ++i) t += "[{\"b\":";
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Json::Parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const std::length_error& e) {
      // The number in the message is built from the constant, so the test holds if the limit is
      // changed.
      EXPECT_NE(std::string(e.what()).find("nested deeper than " + std::to_string(kMax) + " levels"), std::string::npos) << e.what();
    }
  }
}

TEST(BitBoolMapTest, FlagsWrapAtThirtyTwoAndPrintInBaseTwo) {
  BitBoolMap m;
  EXPECT_EQ(m.ToString(), "0");
  // Bit 31 is the highest of the 32 and must print as a plain digit: a one and 31 zeros, without a
  // minus sign.
  m.SetBitValue(31, true);
  EXPECT_TRUE(m.GetBitValue(31));
  EXPECT_EQ(m.ToString(), "1" + std::string(31, '0'));
  BitBoolMap n;
  // 33 wraps to 33 - 32 = 1, so the value is 2 and prints as "10". Clearing index 1 then removes
  // what index 33 has set.
  n.SetBitValue(33, true);
  EXPECT_TRUE(n.GetBitValue(1));
  EXPECT_EQ(n.value, 2);
  EXPECT_EQ(n.ToString(), "10");
  n.SetBitValue(1, false);
  EXPECT_EQ(n.value, 0);
}

TEST(OperateUtilTest, SplittingKeepsEmptyPiecesAndConversionRejectsThem) {
  auto pieces = OperateUtil::splitString("1,,2", SplitChar::SPLIT_8);
  EXPECT_EQ(*pieces, (std::vector<std::string>{"1", "", "2"}));
  // The empty middle piece is kept by the split, so it reaches the conversion and throws there
  // instead of being read as 0 or skipped.
  EXPECT_THROW(OperateUtil::splitStringToInt("1,,2", SplitChar::SPLIT_8), std::invalid_argument);
  // Joined separators are a set of characters: the text is cut at "|" and at "_" alike.
  EXPECT_EQ(*OperateUtil::splitStringToInt("4|-5_6", SplitChar::SPLIT_2 + SplitChar::SPLIT_3),
            (std::vector<int32_t>{4, -5, 6}));
  // Empty input gives no value at all, not a list with one empty piece, so callers have to test
  // the result before using it.
  EXPECT_FALSE(OperateUtil::splitString("", SplitChar::SPLIT_8).has_value());
  EXPECT_EQ(*OperateUtil::changeArrayStringToFloat(std::vector<std::string>{"1.5", "-2"}), (std::vector<float>{1.5f, -2.0f}));
  // The number is above 2147483647, the largest 32-bit value, and must not wrap.
  EXPECT_THROW(OperateUtil::changeArrayStringToInt(std::vector<std::string>{"9999999999"}), std::out_of_range);
  // The fraction is cut towards zero: rounding down would give -3 here, and rounding to nearest
  // would give 8 below.
  EXPECT_EQ(OperateUtil::doubleToInt(-2.9), -2);
  EXPECT_EQ(OperateUtil::doubleToInt(7.99), 7);
}

TEST(ColorUtilTest, NamedColoursAndTheTwoConstructors) {
  auto near = [](float a, float b) { return std::fabs(a - b) < 1e-6f; };
  // A channel has a level from 0 to 3 and the values fit (level + 1) * 63: level 0 gives 63, level
  // 1 gives 126 and level 3 gives 252. So 0 is a dark grey, not black, and 63, with all six bits
  // set, is not quite white.
  engine::Color c0 = ColorUtil::IntToColor(0, 0.5f);
  EXPECT_TRUE(near(c0.r, 63 / 255.0f) && near(c0.g, 63 / 255.0f) && near(c0.b, 63 / 255.0f) && near(c0.a, 0.5f));
  engine::Color c63 = ColorUtil::IntToColor(63, 1);
  EXPECT_TRUE(near(c63.r, 252 / 255.0f) && near(c63.g, 252 / 255.0f) && near(c63.b, 252 / 255.0f));
  engine::Color red = ColorUtil::IntToColor(2, 1);  // bit 1: red level 1
  EXPECT_TRUE(near(red.r, 126 / 255.0f) && near(red.g, 63 / 255.0f));
  // The bytes are red, green, blue from the top: FF is 255, 80 is 128, 00 is 0. Alpha comes from
  // the second argument alone.
  engine::Color h = ColorUtil::HexToColor(0xFF8000, 0.25f);
  EXPECT_TRUE(near(h.r, 1) && near(h.g, 128 / 255.0f) && near(h.b, 0) && near(h.a, 0.25f));
  engine::Color white = ColorUtil::GetColorByEnum(static_cast<LabelColor>(16));
  EXPECT_TRUE(near(white.r, 1) && near(white.g, 1) && near(white.b, 1) && near(white.a, 1));
  EXPECT_TRUE(near(ColorUtil::GetColorByEnum(LabelColor::Select).g, 1));
  engine::Color green = ColorUtil::GetColorByEnum(LabelColor::Color_LvSe_OutLine);
  EXPECT_TRUE(near(green.r, 40 / 255.0f) && near(green.g, 207 / 255.0f) && near(green.b, 40 / 255.0f));
  // The result is the bit itself as 0 or 1, not the masked value 4.
  EXPECT_EQ(ColorUtil::bit(0b100, 2), 1);
  EXPECT_EQ(ColorUtil::bit(0b100, 1), 0);
}

}  // namespace
