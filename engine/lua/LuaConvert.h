#pragma once
// Conversions of Lua values into native numbers and text. Every cast is preceded by a range
// check: a value that does not fit (or is not finite) throws ConvertError, never a cast of an
// out-of-range double.
//
// The "general conversion" of a value to a number takes a Lua number as it is, a numeric text
// (what Lua itself reads as a number: "12", " 2.5 ", "0x10") as that number, and a boolean as
// 1 or 0; nil, tables, functions and other text fail.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <lua.hpp>

namespace engine::lua {

class LuaRef;

class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- numbers

// Rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int32_t RoundToInt32(double d);
// Cut toward zero (3.9 -> 3, -3.9 -> -3).
int32_t TruncToInt32(double d);
// Cut toward zero; a negative number is taken as its 32-bit two's complement (-1 -> 4294967295).
// The value must lie in [-2^31, 2^32).
uint32_t TruncToUInt32(double d);
// 64-bit forms of the same rules, for integer fields wider than 32 bits.
int64_t TruncToInt64(double d);
// Negative numbers as their 64-bit two's complement; the value must lie in [-2^63, 2^64).
uint64_t TruncToUInt64(double d);
// The double as a float (values beyond the float range become infinities, as a cast would).
float ToFloat(double d);

// A text that Lua reads as a finite number (surrounding white space allowed, hexadecimal
// integers accepted); none otherwise.
std::optional<double> ParseNumber(std::string_view text);

// ---- Lua values on the stack (idx may be negative; nothing is pushed or popped)

// The general conversion to a double; ConvertError for nil or a value that is not numeric.
double ToDouble(lua_State* L, int idx);
// The general conversion, then rounded half to even / cut toward zero / taken as uint32.
int32_t ToInt32Round(lua_State* L, int idx);
int32_t ToInt32Trunc(lua_State* L, int idx);
uint32_t ToUInt32(lua_State* L, int idx);
// Whether ToDouble would succeed.
bool IsNumeric(lua_State* L, int idx);

// The value's text form: a string as it is, a number as Lua writes it (1 -> "1", 2.5 -> "2.5"),
// a boolean as "true" or "false", other values as "<type>: <address>". None for nil.
// The value on the stack is left unchanged (a number stays a number, so this is safe inside a
// table walk).
std::optional<std::string> ToText(lua_State* L, int idx);

// ---- referenced values (an empty or dead reference counts as nil)

double ToDouble(const LuaRef& v);
int32_t ToInt32Round(const LuaRef& v);
int32_t ToInt32Trunc(const LuaRef& v);
uint32_t ToUInt32(const LuaRef& v);
bool IsNumeric(const LuaRef& v);
std::optional<std::string> ToText(const LuaRef& v);

}  // namespace engine::lua
