#include <gtest/gtest.h>

#include "core/lua/LuaTablePackWrap.h"
#include "engine/lua/Lua.h"

namespace {

class BitsTest : public ::testing::Test {
 protected:
  engine::lua::State state;
  void SetUp() override { LuaTablePackWrap::Register(state.L()); }
  template <class T>
  T Eval(const std::string& expr) {
    state.DoString("__v = " + expr);
    lua_getglobal(state.L(), "__v");
    T v = engine::lua::Stack<T>::Get(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  }
  std::string Packed(const std::string& table) { return Eval<std::string>("bits.packtableNoEncode(" + table + ")"); }
};

TEST_F(BitsTest, BitOperations) {
  EXPECT_EQ(Eval<double>("bits.setbit(0, 31)"), 2147483648.0);
  EXPECT_EQ(Eval<double>("bits.setbit(0, 256)"), 1.0);  // the bit number's low 8 bits
  EXPECT_TRUE(Eval<bool>("bits.hasbit(5, 2)"));
  EXPECT_FALSE(Eval<bool>("bits.hasbit(5, 1)"));
  EXPECT_EQ(Eval<double>("bits.clearbit(7, 1)"), 5.0);
  EXPECT_EQ(Eval<double>("bits.setbit(-1, 0)"), 4294967295.0);  // two's complement
  EXPECT_EQ(Eval<int>("select('#', bits.setbit(1, 40))"), 0);
  EXPECT_EQ(Eval<int>("select('#', bits.clearbit(1, 40))"), 0);
  EXPECT_THROW(state.DoString("bits.setbit(1)"), engine::lua::LuaException);
  EXPECT_TRUE(Eval<bool>("type(bits.CreateTable(8)) == 'table'"));
}

TEST_F(BitsTest, PackFormat) {
  EXPECT_EQ(Packed("{a = 1}"), std::string("\x01\x01\x00\x00\x09\x01" "a" "\x01\x01\x08", 10));
  struct Case {
    const char* value;
    char code;
  } cases[] = {{"3.5", 4}, {"-1", 4}, {"4294967296", 4}, {"65535", 2}, {"65536", 3}, {"255", 1}, {"true", 0}};
  for (const auto& c : cases) {
    std::string p = Packed(std::string("{[1] = ") + c.value + "}");
    ASSERT_GT(p.size(), 7u) << c.value;
    EXPECT_EQ(p[6], c.code) << c.value;  // version(4), key code + byte, then the value's code
  }
}

TEST_F(BitsTest, RoundTripOfStringsAndNestedTables) {
  state.DoString(R"(
    S300 = string.rep('x', 300); S40k = string.rep('y', 40000); S70k = string.rep('z', 70000)
    local t = bits.unpacktableNoEncode(bits.packtableNoEncode({ a = S300, b = S40k, c = S70k, n = { 1, 2, { deep = true } }, [7] = -2.5 }))
    Ok = t.a == S300 and t.b == S40k and t.c == S70k and t.n[3].deep == true and t[7] == -2.5 and t.n[2] == 2
  )");
  EXPECT_TRUE(Eval<bool>("Ok"));
  std::string p = Packed("{ s = string.rep('x', 300) }");
  EXPECT_EQ(p[7], 10);  // code 10 for a 300-byte string value
}

TEST_F(BitsTest, PackFailuresAndDepthLimit) {
  EXPECT_TRUE(Eval<bool>("bits.packtableNoEncode({ f = print }) == nil"));
  EXPECT_TRUE(Eval<bool>("bits.packtableNoEncode({ [{}] = 1 }) == nil"));
  EXPECT_EQ(Eval<int>("select('#', bits.packtableNoEncode(5))"), 0);
  state.DoString("local t = {} local c = t for i = 1, 19 do c.x = {} c = c.x end Deep20 = t");
  EXPECT_TRUE(Eval<bool>("bits.packtableNoEncode(Deep20) ~= nil"));
  state.DoString("local t = {} local c = t for i = 1, 20 do c.x = {} c = c.x end Deep21 = t");
  EXPECT_TRUE(Eval<bool>("bits.packtableNoEncode(Deep21) == nil"));
}

TEST_F(BitsTest, UnpackEdgeCases) {
  EXPECT_TRUE(Eval<bool>("bits.unpacktableNoEncode('') == nil"));
  // Top level ending with 7 instead of 8: the table read so far.
  EXPECT_EQ(Eval<int>("bits.unpacktableNoEncode('\\1\\1\\0\\0\\9\\1a\\1\\5\\7').a"), 5);
  // Missing end marker and bytes after it are Lua errors.
  EXPECT_THROW(state.DoString("bits.unpacktableNoEncode('\\1\\1\\0\\0\\9\\1a\\1\\5')"), engine::lua::LuaException);
  EXPECT_THROW(state.DoString("bits.unpacktableNoEncode('\\1\\1\\0\\0\\8\\1')"), engine::lua::LuaException);
  // Reads past the end of the data fail with the byte stream's own error text.
  for (const char* data : {"'\\1\\1\\0\\0\\9\\200a'", "'\\1\\1\\0\\0\\3\\1\\2'", "'\\1\\1'",
                           "'\\1\\1\\0\\0\\9\\1a'", "'\\1\\1\\0\\0\\9\\1a\\4\\0\\0'"}) {
    SCOPED_TRACE(data);
    try {
      state.DoString(std::string("bits.unpacktableNoEncode(") + data + ")");
      ADD_FAILURE() << "no error";
    } catch (const engine::lua::LuaException& e) {
      EXPECT_NE(e.message().find("Stream is End"), std::string::npos) << e.message();
    }
  }
  // A code that cannot start a key.
  EXPECT_TRUE(Eval<bool>("bits.unpacktableNoEncode('\\1\\1\\0\\0\\11\\8') == nil"));
}

}  // namespace
