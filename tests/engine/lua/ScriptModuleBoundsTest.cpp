// The script modules' readers check every length and offset against what is left of the data,
// without overflow: a bad one is a script error, never a read outside the string.
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaModules.h"

using namespace engine::lua;

namespace {

// The helper returns the error text, which counts as true in Lua, or false when unpack succeeded;
// that is why its result can go straight into assert or be searched with find.
TEST(ScriptModuleBoundsTest, StructUnpackRefusesLengthsAndOffsetsPastTheData) {
  State state;
  state.OpenModule("struct", luaopen_struct);
  // A c0 takes its length from the number read just before it: '\4abc' asks for 4 bytes with 3
  // left, while '\3abc' fits and ends at position 5, counted from 1. With '!4<bI' the padding
  // moves from offset 1 to 4 in a string of one byte, so the remainder would be negative.
  state.DoString(R"(
    local function fails(fmt, data, start)
      local ok, err = pcall(struct.unpack, fmt, data, start)
      return not ok and err
    end
    -- a c0 count from the data near 2^64 (an 8-byte length of all ones), and just past the end
    local huge = string.rep('\255', 8) .. 'abc'
    assert(fails('<Lc0', huge):find('data string too short'), 'huge c0')
    assert(fails('<Ic0', '\255\255\255\255abc'):find('data string too short'), '32-bit c0')
    assert(fails('<bc0', '\255abc'):find('data string too short'), 'negative c0')
    assert(fails('<Bc0', '\4abc'):find('data string too short'), 'one past')
    local s, nextpos = struct.unpack('<Bc0', '\3abc')
    assert(s == 'abc' and nextpos == 5, 'exact fit')
    -- padding past the end, then a string or an integer
    assert(fails('!4<bI', 'x'), 'integer after padding')
    assert(fails('!8<bd', 'x'), 'double after padding')
    assert(fails('<c5', 'abc'), 'fixed count')
    assert(fails('<I', 'abc', 2), 'offset')
    assert(fails('<B', 'abc', 5):find('offset out of range'), 'start past the end')
  )");
}

// Bad data is reported through the return values false and a text, not raised, so no pcall is
// needed here.
TEST(ScriptModuleBoundsTest, PbLoadRefusesWhatIsNoDescriptorSet) {
  State state;
  state.OpenModule("pb", luaopen_pb);
  state.DoString(R"(
    local ok, err = pb.load('\255\255\255')
    assert(ok == false and err:find('not a FileDescriptorSet'))
  )");
}

}  // namespace
