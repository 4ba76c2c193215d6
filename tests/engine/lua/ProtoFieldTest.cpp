// Lua values stored into integer fields, through pb.encode and through the message userdata.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaModules.h"
#include "engine/lua/MessageBinding.h"

using namespace engine::lua;

namespace {

// gtest builds a new fixture object for each test, so a global set by one test's script, such as
// OK, TEXT or M, is not seen by the next.
class ProtoFieldTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the bindings must exist before ViaMessage evaluates a type
  // name as a Lua expression, and pb and the SCHEMA global must be in place before the script
  // calls pb.load.
  void SetUp() override {
    MessageBinding::BindGenerated(state);
    state.OpenModule("pb", luaopen_pb);
    std::ifstream in(SCHEMA_DESCRIPTOR_SET, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string set = ss.str();
    // The descriptor set is binary and may hold zero bytes, so it is pushed with its size; a push
    // of a C string would stop at the first zero.
    lua_pushlstring(L, set.data(), set.size());
    lua_setglobal(L, "SCHEMA");
    // Both helpers catch the script error and return false with its text, so one caller can judge
    // either path. ViaPb encodes and decodes again, while ViaMessage compiles "return
    // map.CommonOP", calls it for the constructor and calls that for a message. The '%.0f' prints
    // large values in full digits, 18446744073709549568 rather than a rounded power form.
    state.DoString(R"(
assert(pb.load(SCHEMA))
-- ok, decoded value (or error text)
function ViaPb(t, f, v, rep)
  local ok, bytes = pcall(pb.encode, t, { [f] = rep and { v } or v })
  if not ok then return false, bytes end
  local r = pb.decode(t, bytes)[f]
  if rep then r = r[1] end
  return true, string.format('%.0f', r)
end
function ViaMessage(t, f, v)
  local m = loadstring('return ' .. t)()()
  local ok, e = pcall(function() m[f] = v end)
  if not ok then return false, e end
  return true, string.format('%.0f', m[f])
end
)");
  }

  // Runs fn(type, field, value) and returns {ok, text}.
  std::pair<bool, std::string> Run(const std::string& call) {
    // The call's two results travel through globals, which the lines below read back from the
    // stack: OK lies at -2 and TEXT at -1.
    state.DoString("OK, TEXT = " + call);
    lua_getglobal(L, "OK");
    lua_getglobal(L, "TEXT");
    // The text is copied into the pair before the pop, because the pointer from lua_tostring is
    // only good while Lua holds the string. A nil gives a null pointer, which std::string must not
    // be built from, so it becomes "".
    std::pair<bool, std::string> r{lua_toboolean(L, -2) != 0, lua_tostring(L, -1) ? lua_tostring(L, -1) : ""};
    lua_pop(L, 2);
    return r;
  }

  // Must stay above L: members are initialised in the order of declaration, and L is read from it.
  State state;
  lua_State* L = state.L();
};

// One row for both ways of storing. When ok is true, result must match the whole text; when it is
// false, it need only occur somewhere in the error, which may carry a script position as well.
struct Case {
  const char* type;
  const char* field;
  const char* value;   // Lua expression
  const char* result;  // the stored value, or a part of the error text
  bool ok;
};

// Negative numbers go into unsigned fields as their two's complement of the field's width (as bits
// takes them); beyond the 64-bit range, infinities and NaN stay errors naming the field.
TEST_F(ProtoFieldTest, IntegerFieldsTakeNumbersCutToTheirRange) {
  // The fraction is dropped toward zero first: -1.9 becomes -1, then 4294967295 in 32 bits. A
  // positive value must fit the field, but a negative one for an unsigned field need only fit 64
  // bits and keeps its low bits: -2^32 - 5 gives 2^32 - 5 = 4294967291. The odd steps are the
  // spacing of doubles: 2^63 - 1024 and 2^64 - 2048 are the last ones below their limits, and
  // -2^63 - 2048 is the first one below -2^63.
  const Case cases[] = {
      {"map.CommonOP", "param3", "4294967295", "4294967295", true},
      {"map.CommonOP", "param3", "'7'", "7", true},
      {"map.CommonOP", "param3", "4294967296", "field map.CommonOP.param3: number out of range", false},
      {"map.CommonOP", "param3", "-1", "4294967295", true},
      {"map.CommonOP", "param3", "-1.9", "4294967295", true},
      {"map.CommonOP", "param3", "-2^31", "2147483648", true},
      {"map.CommonOP", "param3", "-2^32 - 5", "4294967291", true},
      {"map.CommonOP", "param3", "-2^63 + 2048", "2048", true},
      {"map.CommonOP", "param3", "-2^63 - 2048", "field map.CommonOP.param3: number out of range", false},
      {"map.CommonOP", "param3", "-1/0", "field map.CommonOP.param3: number out of range", false},
      {"map.CommonOP", "param3", "1.5", "1", true},
      {"map.CommonOP", "param3", "'x'", "field map.CommonOP.param3: number expected, got string", false},
      {"map.CommonOP", "param3", "{}", "field map.CommonOP.param3: number expected, got table", false},
      {"map.CommonOP", "param11", "-2147483648", "-2147483648", true},
      {"map.CommonOP", "param11", "2147483648", "field map.CommonOP.param11: number out of range", false},
      {"map.CommonOP", "param1", "2^64 - 2048", "18446744073709549568", true},
      {"map.CommonOP", "param1", "2^64", "field map.CommonOP.param1: number out of range", false},
      {"map.CommonOP", "param1", "-2048", "18446744073709549568", true},
      {"map.CommonOP", "param1", "-2^63", "9223372036854775808", true},
      {"map.CommonOP", "param1", "-2^63 - 2048", "field map.CommonOP.param1: number out of range", false},
      {"map.CommonOP", "param1", "1/0", "field map.CommonOP.param1: number out of range", false},
      {"map.CommonOP", "param1", "0/0", "field map.CommonOP.param1: number out of range", false},
      {"server.sqlData", "numValue", "-2^63", "-9223372036854775808", true},
      {"server.sqlData", "numValue", "2^63 - 1024", "9223372036854774784", true},
      {"server.sqlData", "numValue", "2^63", "field server.sqlData.numValue: number out of range", false},
      {"server.sqlData", "numValue", "-2^63 - 2048", "field server.sqlData.numValue: number out of range", false},
      {"server.sqlData", "numValue", "-2.5", "-2", true},
      {"map.CommonOP", "param3", "4294967295.5", "4294967295", true},
  };
  for (const Case& c : cases) {
    std::string args = std::string("'") + c.type + "', '" + c.field + "', " + c.value;
    // Each row runs through both paths, which must agree on the value as well as on the error
    // text.
    for (std::string fn : {"ViaPb", "ViaMessage"}) {
      SCOPED_TRACE(fn + "(" + args + ")");
      auto [ok, text] = Run(fn + "(" + args + ")");
      EXPECT_EQ(ok, c.ok) << text;
      if (c.ok) EXPECT_EQ(text, c.result);
      else EXPECT_NE(text.find(c.result), std::string::npos) << text;
    }
  }
}

// The last argument true makes ViaPb wrap the value in a one-element table and read back element
// 1, so the range rules of a single field are applied to an element.
TEST_F(ProtoFieldTest, ListElementsAreCheckedLikeSingleValues) {
  EXPECT_EQ(Run("ViaPb('map.CommonOP', 'param7', 4294967295, true)"), std::make_pair(true, std::string("4294967295")));
  EXPECT_EQ(Run("ViaPb('map.CommonOP', 'param7', -1, true)"), std::make_pair(true, std::string("4294967295")));
  auto [ok, text] = Run("ViaPb('map.CommonOP', 'param7', 2^32, true)");
  EXPECT_FALSE(ok);
  EXPECT_NE(text.find("field map.CommonOP.param7: number out of range"), std::string::npos) << text;
}

TEST_F(ProtoFieldTest, ARejectedAssignmentLeavesTheFieldAsItWas) {
  // The range check has to come before the write: 2^32 is refused, and the 5 stored earlier must
  // still be there, neither cleared nor cut to 0.
  state.DoString(R"(
M = map.CommonOP()
M.param3 = 5
assert(not pcall(function() M.param3 = 2^32 end))
assert(M.param3 == 5)
)");
}

}  // namespace
