// Number and text conversions of Lua values, and the table walk and text form of LuaTable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "engine/lua/Lua.h"

using namespace engine::lua;

namespace {

// Pins down how Lua values become C++ numbers and text, mostly with tables of inputs and expected
// results in which an empty optional stands for a refusal. The plain tests feed doubles and
// strings straight to the conversions. The fixture's tests evaluate Lua expressions and convert
// them from a stack slot, a LuaValue or a LuaTable, and check that the stack height is unchanged
// afterwards, also when a conversion throws.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct IntCase {
  double in;
  std::optional<int64_t> round;  // none: ConvertError
  std::optional<int64_t> trunc;
};

TEST(LuaConvertNumbers, Int32RoundingAndTruncation) {
  // Rounding takes a half to the even neighbour (2.5 gives 2, 3.5 gives 4), while truncation drops
  // the fraction toward zero. The range check applies to the result, not the input, so
  // 2147483647.5 can be truncated but not rounded.
  const IntCase cases[] = {
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-2.5, -2, -2},
      {-3.5, -4, -3},
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.4999, 2, 2},
      {2.5001, 3, 2},
      {3.9, 4, 3},
      {-3.9, -4, -3},
      {-0.0, 0, 0},
      {2147483647.0, 2147483647, 2147483647},
      {2147483647.4, 2147483647, 2147483647},
      {2147483647.5, std::nullopt, 2147483647},  // rounds to 2^31
      {2147483648.0, std::nullopt, std::nullopt},
      {-2147483648.0, -2147483648LL, -2147483648LL},
      {-2147483648.5, -2147483648LL, -2147483648LL},  // even neighbour
      {-2147483648.9, std::nullopt, -2147483648LL},
      {-2147483649.0, std::nullopt, std::nullopt},
      {1e300, std::nullopt, std::nullopt},
      {kInf, std::nullopt, std::nullopt},
      {-kInf, std::nullopt, std::nullopt},
      {kNaN, std::nullopt, std::nullopt},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.in);
    if (c.round) EXPECT_EQ(RoundToInt32(c.in), *c.round);
    else EXPECT_THROW(RoundToInt32(c.in), ConvertError);
    if (c.trunc) EXPECT_EQ(TruncToInt32(c.in), *c.trunc);
    else EXPECT_THROW(TruncToInt32(c.in), ConvertError);
  }
}

TEST(LuaConvertNumbers, UnsignedTakesNegativesAsTwosComplement) {
  // The fraction goes first, then a negative wraps modulo 2^32: -1.9 becomes -1 and then
  // 4294967295. Negatives are accepted down to -2^31 only, and positives up to 2^32 - 1 once
  // truncated, so 4294967295.9 still fits.
  const std::pair<double, std::optional<uint32_t>> cases[] = {
      {-1, 4294967295u},         {-1.9, 4294967295u}, {-2147483648.0, 2147483648u}, {4294967295.0, 4294967295u},
      {4294967295.9, 4294967295u}, {7.7, 7u},           {4294967296.0, std::nullopt}, {-2147483649.0, std::nullopt},
      {kNaN, std::nullopt},      {kInf, std::nullopt},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    if (out) EXPECT_EQ(TruncToUInt32(in), *out);
    else EXPECT_THROW(TruncToUInt32(in), ConvertError);
  }
  EXPECT_EQ(TruncToUInt64(-1), std::numeric_limits<uint64_t>::max());
  // This is 2^64 - 2048, the largest double below 2^64; the next one up is 2^64 itself and must
  // throw.
  EXPECT_EQ(TruncToUInt64(18446744073709549568.0), 18446744073709549568ull);
  EXPECT_THROW(TruncToUInt64(18446744073709551616.0), ConvertError);
  // The next double below -2^63. As with 32 bits, negatives wrap only while they fit the signed
  // type.
  EXPECT_THROW(TruncToUInt64(-9223372036854777856.0), ConvertError);
  EXPECT_EQ(TruncToInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
  // 2^63 is one more than the largest int64_t, though -2^63 above is still in range.
  EXPECT_THROW(TruncToInt64(9223372036854775808.0), ConvertError);
  // Too large for a float gives infinity, unlike the integer conversions, which throw.
  EXPECT_EQ(ToFloat(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToFloat(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(ToFloat(0.1), 0.1f);
}

TEST(LuaConvertNumbers, NumericText) {
  // Spaces around the number and hexadecimal are accepted, but the whole text must be a number.
  // "inf" and "nan" are refused, although strtod would take them.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12", 12},    {" 2.5 ", 2.5}, {"-7", -7},       {"0x10", 16},     {"1e3", 1000},
      {"", std::nullopt},  {"abc", std::nullopt},  {"12abc", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt}, {" ", std::nullopt},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(ParseNumber(in), out);
  }
  // The view holds four characters with a NUL in the middle. A parser that stopped at the NUL
  // would wrongly return 12.
  EXPECT_EQ(ParseNumber(std::string_view("12\0a", 4)), std::nullopt);
}

class LuaConvertTest : public ::testing::Test {
 protected:
  State state;
  lua_State* L = state.L();

  // Pushes the value of a Lua expression.
  void PushExpr(const std::string& expr) {
    // The value also stays in the global VALUE, where later chunks can reach it. The caller pops
    // the pushed copy.
    state.DoString("VALUE = " + expr);
    lua_getglobal(L, "VALUE");
  }
};

TEST_F(LuaConvertTest, StackValuesByTheGeneralConversion) {
  struct Case {
    const char* expr;
    std::optional<double> number;
    std::optional<int32_t> round;
    std::optional<int32_t> trunc;
  };
  const Case cases[] = {
      {"2.5", 2.5, 2, 2},         {"3.5", 3.5, 4, 3},         {"'3.5'", 3.5, 4, 3},
      {"' 42 '", 42, 42, 42},     {"true", 1, 1, 1},          {"false", 0, 0, 0},
      {"nil", std::nullopt, std::nullopt, std::nullopt},      {"{}", std::nullopt, std::nullopt, std::nullopt},
      {"'x'", std::nullopt, std::nullopt, std::nullopt},      {"2^40", 1099511627776.0, std::nullopt, std::nullopt},
      {"print", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    PushExpr(c.expr);
    int top = lua_gettop(L);
    EXPECT_EQ(IsNumeric(L, -1), c.number.has_value());
    if (c.number) EXPECT_EQ(ToDouble(L, -1), *c.number);
    else EXPECT_THROW(ToDouble(L, -1), ConvertError);
    if (c.round) EXPECT_EQ(ToInt32Round(L, -1), *c.round);
    else EXPECT_THROW(ToInt32Round(L, -1), ConvertError);
    if (c.trunc) EXPECT_EQ(ToInt32Trunc(L, -1), *c.trunc);
    else EXPECT_THROW(ToInt32Trunc(L, -1), ConvertError);
    // Must hold after the throwing conversions too.
    EXPECT_EQ(lua_gettop(L), top);
    lua_pop(L, 1);
  }
  PushExpr("-1");
  EXPECT_EQ(ToUInt32(L, -1), 4294967295u);
  lua_pop(L, 1);
}

TEST_F(LuaConvertTest, TextForms) {
  // Numbers use Lua's own format of 14 significant digits, hence the length of 1/3. A nil has no
  // text at all, which differs from the empty string.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"1", "1"},         {"2.5", "2.5"},     {"-0.125", "-0.125"},   {"1e20", "1e+20"},
      {"'abc'", "abc"},   {"''", ""},         {"true", "true"},       {"false", "false"},
      {"nil", std::nullopt}, {"1/3", "0.33333333333333"},
  };
  for (const auto& [expr, text] : cases) {
    SCOPED_TRACE(expr);
    PushExpr(expr);
    EXPECT_EQ(ToText(L, -1), text);
    // Lua's own tostring gives the same text.
    if (text) {
      state.DoString(std::string("TEXT = tostring(") + expr + ")");
      lua_getglobal(L, "TEXT");
      EXPECT_EQ(*text, lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    // A number stays a number after its text was taken.
    if (lua_type(L, -1) == LUA_TNUMBER) {
      (void)ToText(L, -1);
      // lua_tolstring turns a number into a string in its own slot. Done to a key during a table
      // walk, that would confuse lua_next.
      EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);
    }
    lua_pop(L, 1);
  }
  PushExpr("{}");
  std::optional<std::string> table = ToText(L, -1);
  ASSERT_TRUE(table);
  // Only the prefix is compared, since the address after it changes from run to run.
  EXPECT_EQ(table->rfind("table: ", 0), 0u);
  lua_pop(L, 1);
}

TEST_F(LuaConvertTest, ReferencedValues) {
  PushExpr("'7.5'");
  // The LuaValue keeps its own reference, so it is still usable after the pop. The text '7.5'
  // rounds to 8, the even neighbour, and truncates to 7.
  LuaValue v(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(ToInt32Round(v), 8);
  EXPECT_EQ(ToInt32Trunc(v), 7);
  EXPECT_EQ(ToText(v), "7.5");
  LuaValue none;
  EXPECT_FALSE(IsNumeric(none));
  EXPECT_THROW(ToDouble(none), ConvertError);
  EXPECT_EQ(ToText(none), std::nullopt);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaConvertTest, TableWalkAndTextOfFields) {
  PushExpr("{ 10, 20, 30, name = 'n', id = 1, ratio = 0.5, flag = false }");
  LuaTable t(L, -1);
  lua_pop(L, 1);

  // The walk yields the pairs in the order of Lua's own next.
  state.DoString(R"(ORDER = {} for k in next, VALUE do ORDER[#ORDER + 1] = tostring(k) end)");
  std::vector<std::string> expected;
  LuaTable order = state.GetTable("ORDER");
  for (int i = 1; i <= order.Length(); ++i) expected.push_back(*order.GetText(i));

  std::vector<std::string> keys;
  std::map<std::string, std::string> values;
  // The callback gets the stack slots of the key and the value, not copies, and must leave the key
  // as it is for the walk to go on.
  t.ForEachPair([&](lua_State* s, int k, int v) {
    keys.push_back(*ToText(s, k));
    values[*ToText(s, k)] = *ToText(s, v);
  });
  EXPECT_EQ(keys, expected);
  // Three array elements and four named fields.
  EXPECT_EQ(keys.size(), 7u);
  EXPECT_EQ(values["1"], "10");
  EXPECT_EQ(values["ratio"], "0.5");
  EXPECT_EQ(values["flag"], "false");
  EXPECT_EQ(lua_gettop(L), 0);

  // A walk ends early when the function says so; a throw leaves the stack as it was.
  int seen = 0;
  // The first call returns 1 < 2, true, and goes on; the second returns 2 < 2, false, and stops
  // the walk at two of seven pairs.
  t.ForEachPair([&](lua_State*, int, int) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
  // Only the field name = 'n' cannot be converted, so the throw comes whenever the walk reaches
  // it.
  EXPECT_THROW(t.ForEachPair([](lua_State* s, int, int v) { (void)ToInt32Round(s, v); }), ConvertError);
  EXPECT_EQ(lua_gettop(L), 0);

  EXPECT_EQ(t.GetText("id"), "1");
  EXPECT_EQ(t.GetText("name"), "n");
  EXPECT_EQ(t.GetText("missing"), std::nullopt);
  // An integer key reads the array part, which starts at 1, so index 4 is past its end and gives
  // no text.
  EXPECT_EQ(t.GetText(2), "20");
  EXPECT_EQ(t.GetText(4), std::nullopt);
}

}  // namespace
