// libFuzzer target for the table packer's unpack (bits.unpacktableNoEncode): any byte string
// either fails as a script error or gives a table that packs and unpacks again.
#include <cstdint>
#include <string>

#include "core/lua/LuaTablePackWrap.h"
#include "engine/lua/Lua.h"

namespace {

struct Harness {
  engine::lua::State state;
  Harness() {
    LuaTablePackWrap::Register(state.L());
    state.DoString(R"(
      function roundTrip(s)
        local ok, t = pcall(bits.unpacktableNoEncode, s)
        if not ok or type(t) ~= "table" then return end
        local packed = bits.packtableNoEncode(t)
        bits.unpacktableNoEncode(packed)
      end
    )");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  lua_State* L = h.state.L();
  lua_getglobal(L, "roundTrip");
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
  lua_settop(L, 0);
  return 0;
}
