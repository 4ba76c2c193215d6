#include "engine/lua/LuaConvert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

#include <lua.hpp>

namespace engine::lua {

namespace {

// Powers of two are exact as doubles, while the largest 64-bit integers are not: INT64_MAX would
// round up to 2^63. The range checks therefore use these as exclusive upper bounds.
constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo32 = 4294967296.0;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

[[noreturn]] void OutOfRange(double d, const char* type) {
  char text[64];
  std::snprintf(text, sizeof text, LUA_NUMBER_FMT, d);
  throw ConvertError(std::string("number ") + text + " does not fit " + type);
}

// NaN and the infinities are refused here, because NaN compares false with both bounds and would
// slip through the callers' range checks.
double CheckedTrunc(double d, const char* type) {
  if (!std::isfinite(d)) OutOfRange(d, type);
  return std::trunc(d);
}

// The general conversion; none for values that are not numeric.
std::optional<double> NumberAt(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER: return lua_tonumber(L, idx);
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? 1.0 : 0.0;
    case LUA_TSTRING: {
      size_t n = 0;
      // The slot already holds a string, so lua_tolstring converts nothing in place.
      const char* s = lua_tolstring(L, idx, &n);
      return ParseNumber(std::string_view(s, n));
    }
    default: return std::nullopt;
  }
}

// Keeps a referenced value on top of its state's stack for one scope; the pop also runs when a
// conversion throws. Whatever is pushed meanwhile must be gone before the scope ends, or the wrong
// slot is popped.
struct Pushed {
  lua_State* L;
  explicit Pushed(const LuaRef& v) : L(v.L()) {
    if (L) v.Push(L);
  }
  ~Pushed() {
    if (L) lua_pop(L, 1);
  }
};

}  // namespace

int32_t RoundToInt32(double d) {
  if (!std::isfinite(d)) OutOfRange(d, "int32");
  double f = std::floor(d);
  double diff = d - f;
  double r = f;
  // A tie moves up only from an odd floor: 3.5 has floor 3 and gives 4, 2.5 has floor 2 and stays
  // 2, -2.5 has floor -3 and gives -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
  // The rounded value is tested, not d: 2147483647.5 rounds to 2^31 and is refused, while
  // -2147483648.5 rounds to -2^31 and fits.
  if (r < -kTwo31 || r >= kTwo31) OutOfRange(d, "int32");
  return static_cast<int32_t>(r);
}

int32_t TruncToInt32(double d) {
  double t = CheckedTrunc(d, "int32");
  if (t < -kTwo31 || t >= kTwo31) OutOfRange(d, "int32");
  return static_cast<int32_t>(t);
}

uint32_t TruncToUInt32(double d) {
  double t = CheckedTrunc(d, "uint32");
  if (t < -kTwo31 || t >= kTwo32) OutOfRange(d, "uint32");
  // Casting a negative double straight to an unsigned type is undefined, so it goes through the
  // signed type, whose conversion to unsigned wraps: -1 becomes 4294967295.
  if (t < 0) return static_cast<uint32_t>(static_cast<int32_t>(t));
  return static_cast<uint32_t>(t);
}

int64_t TruncToInt64(double d) {
  double t = CheckedTrunc(d, "int64");
  if (t < -kTwo63 || t >= kTwo63) OutOfRange(d, "int64");
  return static_cast<int64_t>(t);
}

uint64_t TruncToUInt64(double d) {
  double t = CheckedTrunc(d, "uint64");
  if (t < -kTwo63 || t >= kTwo64) OutOfRange(d, "uint64");
  // The same detour through the signed type as in TruncToUInt32; the lower bound above makes the
  // inner cast valid.
  if (t < 0) return static_cast<uint64_t>(static_cast<int64_t>(t));
  return static_cast<uint64_t>(t);
}

float ToFloat(double d) {
  // Beyond the float range a cast is undefined: such values become infinities.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()) && std::isfinite(d))
    return d > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(d);
}

std::optional<double> ParseNumber(std::string_view text) {
  // strtod stops at a zero byte, so text with one inside would otherwise be accepted on its first
  // part alone.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  double d = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  // Reached when strtod stopped at the x, having read only the leading digits; the text is then
  // read again as a hexadecimal integer. A bare "0x" still fails, as the x is left over.
  if (*end == 'x' || *end == 'X') d = static_cast<double>(std::strtoul(begin, &end, 16));
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Anything left after the white space rejects the whole text, so "12 a" gives none, and so does
  // a number that overflows to infinity.
  if (*end != '\0' || !std::isfinite(d)) return std::nullopt;
  return d;
}

double ToDouble(lua_State* L, int idx) {
  std::optional<double> d = NumberAt(L, idx);
  if (!d) throw ConvertError(std::string("number expected, got ") + luaL_typename(L, idx));
  return *d;
}

int32_t ToInt32Round(lua_State* L, int idx) { return RoundToInt32(ToDouble(L, idx)); }
int32_t ToInt32Trunc(lua_State* L, int idx) { return TruncToInt32(ToDouble(L, idx)); }
uint32_t ToUInt32(lua_State* L, int idx) { return TruncToUInt32(ToDouble(L, idx)); }
bool IsNumeric(lua_State* L, int idx) { return NumberAt(L, idx).has_value(); }

std::optional<std::string> ToText(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return std::nullopt;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return std::string(s, n);
    }
    case LUA_TNUMBER: {
      char text[LUAI_MAXNUMBER2STR];
      // Formatted from the number itself: lua_tolstring would turn the slot into a string and
      // confuse a lua_next walk if that slot is the key.
      int n = std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, idx));
      return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
    }
    case LUA_TBOOLEAN: return std::string(lua_toboolean(L, idx) ? "true" : "false");
    default: {
      char text[96];
      std::snprintf(text, sizeof text, "%s: %p", luaL_typename(L, idx), lua_topointer(L, idx));
      return std::string(text);
    }
  }
}

double ToDouble(const LuaRef& v) {
  // Must come before Pushed, which pushes nothing for a null state and would leave index -1
  // meaning some other value.
  if (!v.L()) throw ConvertError("number expected, got nil");
  Pushed p(v);
  return ToDouble(p.L, -1);
}
int32_t ToInt32Round(const LuaRef& v) { return RoundToInt32(ToDouble(v)); }
int32_t ToInt32Trunc(const LuaRef& v) { return TruncToInt32(ToDouble(v)); }
uint32_t ToUInt32(const LuaRef& v) { return TruncToUInt32(ToDouble(v)); }

bool IsNumeric(const LuaRef& v) {
  if (!v.L()) return false;
  Pushed p(v);
  return IsNumeric(p.L, -1);
}

std::optional<std::string> ToText(const LuaRef& v) {
  if (!v.L()) return std::nullopt;
  Pushed p(v);
  return ToText(p.L, -1);
}

// The lookup is raw, so no __index runs. A live reference to something other than a table gives
// none, and the text is copied out before KeepTop drops the slots.
std::optional<std::string> LuaTable::GetText(std::string_view key) const {
  lua_State* L = detail::CheckedCallState(*this);
  return detail::KeepTop(L, lua_gettop(L), [&]() -> std::optional<std::string> {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    if (!lua_istable(L, -1)) return std::nullopt;
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    return ToText(L, -1);
  });
}

std::optional<std::string> LuaTable::GetText(int index) const {
  lua_State* L = detail::CheckedCallState(*this);
  return detail::KeepTop(L, lua_gettop(L), [&]() -> std::optional<std::string> {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    if (!lua_istable(L, -1)) return std::nullopt;
    lua_rawgeti(L, -1, index);
    return ToText(L, -1);
  });
}

}  // namespace engine::lua
