/*
 * Converts one Lua value to the C++ type of a protobuf scalar field and stores it through
 * reflection, setting a singular field or appending to a repeated one. Integer kinds share one
 * range-checked conversion, and enums also accept value names. A value that is refused throws an
 * error carrying the field's full name, before the message is touched.
 */
#include "engine/lua/ProtoField.h"

#include <cmath>
#include <string>

#include <lua.hpp>

#include "engine/lua/LuaException.h"

namespace engine::lua {

namespace {
namespace gp = google::protobuf;

// A number cut toward zero, which must then lie in [lo, hi) (Lua's numeric strings count as
// numbers).
double Whole(lua_State* L, int idx, const gp::FieldDescriptor* f, double lo, double hi) {
  if (!lua_isnumber(L, idx)) FieldError(f, std::string("number expected, got ") + luaL_typename(L, idx));
  double d = std::trunc(lua_tonumber(L, idx));
  // The upper bound is exclusive because 2^63 and 2^64 are exact doubles while the largest 64-bit
  // integers are not. NaN and infinities are refused, since casting them to an integer is
  // undefined.
  if (!std::isfinite(d) || d < lo || d >= hi) FieldError(f, "number out of range");
  return d;
}

// 2147483647.9 is cut to 2147483647 and passes; 2147483648 is refused.
int32_t Int32(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  return static_cast<int32_t>(Whole(L, idx, f, -2147483648.0, 2147483648.0));
}
int64_t Int64(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  return static_cast<int64_t>(Whole(L, idx, f, -9223372036854775808.0, 9223372036854775808.0));
}
// A negative number (down to -2^63) is taken as its two's complement of the field's width.
uint32_t UInt32(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  double d = Whole(L, idx, f, -9223372036854775808.0, 4294967296.0);
  // Goes through int64_t because casting a negative double straight to unsigned is undefined. -1
  // becomes 4294967295, and lower values keep their low 32 bits.
  if (d < 0) return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
  return static_cast<uint32_t>(d);
}
uint64_t UInt64(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  double d = Whole(L, idx, f, -9223372036854775808.0, 18446744073709551616.0);
  if (d < 0) return static_cast<uint64_t>(static_cast<int64_t>(d));
  return static_cast<uint64_t>(d);
}

int EnumValue(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  // A numeric string such as "3" is treated as a number, other strings as value names. Numbers are
  // not compared with the enum's list.
  if (lua_type(L, idx) == LUA_TSTRING && !lua_isnumber(L, idx)) {
    const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByName(lua_tostring(L, idx));
    if (!v) FieldError(f, std::string("unknown enum value ") + lua_tostring(L, idx));
    return v->number();
  }
  return Int32(L, idx, f);
}

std::string Bytes(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) != LUA_TSTRING && lua_type(L, idx) != LUA_TNUMBER)
    FieldError(f, std::string("string expected, got ") + luaL_typename(L, idx));
  size_t n = 0;
  // Turns a number into a string in its stack slot, which is fine for a value but would upset
  // lua_next on a key. The length keeps embedded zero bytes.
  const char* s = lua_tolstring(L, idx, &n);
  return std::string(s, n);
}

// Set or Add by the field's cardinality.
#define ENGINE_LUA_STORE(Kind, value)                  \
  do {                                                  \
    if (f->is_repeated()) r->Add##Kind(msg, f, value);  \
    else r->Set##Kind(msg, f, value);                   \
  } while (0)
}  // namespace

// Never returns; the conversions above rely on that after a failed check.
void FieldError(const gp::FieldDescriptor* f, const std::string& what) {
  throw ScriptError("field " + f->full_name() + ": " + what);
}

void StoreScalarField(lua_State* L, int idx, gp::Message* msg, const gp::FieldDescriptor* f) {
  const gp::Reflection* r = msg->GetReflection();
  using T = gp::FieldDescriptor;
  switch (f->cpp_type()) {
    case T::CPPTYPE_INT32: ENGINE_LUA_STORE(Int32, Int32(L, idx, f)); break;
    case T::CPPTYPE_INT64: ENGINE_LUA_STORE(Int64, Int64(L, idx, f)); break;
    case T::CPPTYPE_UINT32: ENGINE_LUA_STORE(UInt32, UInt32(L, idx, f)); break;
    case T::CPPTYPE_UINT64: ENGINE_LUA_STORE(UInt64, UInt64(L, idx, f)); break;
    case T::CPPTYPE_DOUBLE: ENGINE_LUA_STORE(Double, lua_tonumber(L, idx)); break;
    case T::CPPTYPE_FLOAT: ENGINE_LUA_STORE(Float, static_cast<float>(lua_tonumber(L, idx))); break;
    // Lua truth applies: only nil and false store false, so 0 stores true.
    case T::CPPTYPE_BOOL: ENGINE_LUA_STORE(Bool, lua_toboolean(L, idx) != 0); break;
    case T::CPPTYPE_ENUM: ENGINE_LUA_STORE(EnumValue, EnumValue(L, idx, f)); break;
    case T::CPPTYPE_STRING: ENGINE_LUA_STORE(String, Bytes(L, idx, f)); break;
    case T::CPPTYPE_MESSAGE: FieldError(f, "message fields are stored by the caller");
  }
}

#undef ENGINE_LUA_STORE

}  // namespace engine::lua
