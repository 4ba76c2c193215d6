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
  // A value code of 255 has no typed value: the key is stored with nil, the unpacking goes on.
  EXPECT_TRUE(Eval<bool>("next(bits.unpacktableNoEncode('\\1\\1\\0\\0\\9\\1a\\255\\1\\2\\1\\3\\8')) == 2"));
  // A code that cannot start a key.
  EXPECT_TRUE(Eval<bool>("bits.unpacktableNoEncode('\\1\\1\\0\\0\\11\\8') == nil"));
}

// Every cut of one packed table, as the byte stream reads it: a single byte read past the end (a
// boolean, a byte, a one-byte count, a value code) gives 255 and the unpacking goes on; only a count
// or a multi-byte read running past the end fails with the stream's error; data that ends without
// its end byte gives the missing end marker error.
TEST_F(BitsTest, EveryTruncationOfAPackedTable) {
  const std::string full(
      "\x01\x01\x00\x00"                  // version
      "\x09\x01" "a" "\x00\x01"           // 4: "a" = true
      "\x01\x02" "\x01\x07"               // 9: [2] = 7
      "\x01\x03" "\x02\x00\x01"           // 13: [3] = 256
      "\x01\x04" "\x09\x02" "xy"          // 18: [4] = "xy"
      "\x01\x05" "\x06" "\x01\x01\x00\x00" "\x07"  // 24: [5] = { false }
      "\x08",                             // 32: end
      33);
  // Per cut length: n nil, S "Stream is End", E the missing end marker, T the whole table.
  const std::string expected = "nSSSESSEEEEEEEEESSEEESSSEEEEEEEEET";
  ASSERT_EQ(expected.size(), full.size() + 1);
  lua_State* L = state.L();
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    lua_getglobal(L, "bits");
    lua_getfield(L, -1, "unpacktableNoEncode");
    lua_pushlstring(L, full.data(), cut);
    int rc = lua_pcall(L, 1, 1, 0);
    std::string error = rc != 0 ? lua_tostring(L, -1) : "";
    bool isNil = rc == 0 && lua_isnil(L, -1);
    bool isTable = rc == 0 && lua_istable(L, -1);
    lua_pop(L, 2);
    switch (expected[cut]) {
      case 'n': EXPECT_TRUE(isNil); break;
      case 'T': EXPECT_TRUE(isTable); break;
      case 'S': EXPECT_NE(error.find("Stream is End"), std::string::npos) << error; break;
      case 'E': EXPECT_NE(error.find("error :: con't read DATATYPE : TypeEnd!"), std::string::npos) << error; break;
    }
  }
  // A key code 0 at the end reads true (the end marker is not zero), then the missing end marker.
  try {
    state.DoString("bits.unpacktableNoEncode('\\1\\1\\0\\0\\0')");
    ADD_FAILURE() << "no error";
  } catch (const engine::lua::LuaException& e) {
    EXPECT_NE(e.message().find("TypeEnd!"), std::string::npos) << e.message();
  }
  lua_pushlstring(L, full.data(), full.size());
  lua_setglobal(L, "Full");
  EXPECT_TRUE(Eval<bool>("(function(t) return t.a == true and t[2] == 7 and t[3] == 256 and t[4] == 'xy' and "
                         "t[5][1] == false end)(bits.unpacktableNoEncode(Full))"));
}

}  // namespace
