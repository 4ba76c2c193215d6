#include "core/lua/LuaTablePackWrap.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/lua/Protect.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"

#include <lua.hpp>

namespace {

// Little-endian byte writer and reader of the packed format.
struct Writer {
  std::string out;
  void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(v & 0xff);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xff);
  }
  void F64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) U8((v >> (8 * i)) & 0xff);
  }
  void Bytes(const char* p, size_t n) { out.append(p, n); }
};

struct Reader {
  const uint8_t* p;
  size_t size;
  size_t pos = 0;
  bool Need(size_t n) const { return n <= size - pos; }
  // One byte; at the end of the data the byte stream's end marker 255, not a failure.
  uint8_t Byte() { return pos < size ? p[pos++] : 255; }
  uint64_t Uint(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(p[pos + i]) << (8 * i);
    pos += n;
    return v;
  }
};

// The value taken as a 32-bit unsigned integer: truncated, negatives as two's complement.
bool ToUint32(lua_Number x, uint32_t* out) {
  if (!std::isfinite(x)) return false;
  double t = std::trunc(x);
  if (t < 0) {
    if (t < -9223372036854775808.0) return false;
    *out = static_cast<uint32_t>(static_cast<int64_t>(t));
    return true;
  }
  if (t >= 18446744073709551616.0) return false;
  *out = static_cast<uint32_t>(static_cast<uint64_t>(t));
  return true;
}

int CheckArgs(lua_State* L, int n, const char* name) {
  if (lua_gettop(L) != n) return luaL_error(L, "invalid arguments to method: bits.%s", name);
  return 0;
}

// Returns the value and the bit number, or false after logging the bit error.
bool BitArgs(lua_State* L, const char* name, uint32_t* value, int* bit) {
  CheckArgs(L, 2, name);
  uint32_t v = 0;
  if (!ToUint32(luaL_checknumber(L, 1), &v)) v = 0;
  uint32_t b = 0;
  if (!ToUint32(luaL_checknumber(L, 2), &b)) b = 0;
  b &= 0xff;
  if (b > 31) {
    engine::Debug::LogError(std::string(name) + " :: the 2nd Arg can't bigger than 31");
    return false;
  }
  *value = v;
  *bit = static_cast<int>(b);
  return true;
}

void WriteNumber(Writer& w, lua_Number x) {
  // Whole numbers from 0 to 2^64 take the smallest fitting code; every other number a double.
  bool whole = std::isfinite(x) && x >= 0 && x < 18446744073709551616.0 &&
               static_cast<double>(static_cast<uint64_t>(x)) == x;
  if (!whole) {
    w.U8(LuaTablePackWrap::TypeDouble);
    w.F64(x);
  } else if (x <= 255) {
    w.U8(LuaTablePackWrap::TypeUint8);
    w.U8(static_cast<uint8_t>(x));
  } else if (x <= 65535) {
    w.U8(LuaTablePackWrap::TypeUint16);
    w.U16(static_cast<uint16_t>(x));
  } else if (x > 4294967295.0) {
    w.U8(LuaTablePackWrap::TypeDouble);
    w.F64(x);
  } else {
    w.U8(LuaTablePackWrap::TypeUint32);
    w.U32(static_cast<uint32_t>(x));
  }
}

// Writes the value at idx as a typed value; false for an unsupported type.
bool WriteTyped(lua_State* L, Writer& w, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNIL:
      return true;
    case LUA_TBOOLEAN:
      w.U8(LuaTablePackWrap::TypeBoolean);
      w.U8(lua_toboolean(L, idx) ? 1 : 0);
      return true;
    case LUA_TNUMBER:
      WriteNumber(w, lua_tonumber(L, idx));
      return true;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      if (n <= 255) {
        w.U8(LuaTablePackWrap::TypeString8);
        w.U8(static_cast<uint8_t>(n));
      } else if (n <= 65535) {
        w.U8(LuaTablePackWrap::TypeString16);
        w.U16(static_cast<uint16_t>(n));
      } else {
        w.U8(LuaTablePackWrap::TypeString);
        w.U32(static_cast<uint32_t>(n));
      }
      w.Bytes(s, n);
      return true;
    }
    default:
      return false;
  }
}

void Unsupported(lua_State* L, int idx, const char* text, int d) {
  if (lua_checkstack(L, 3)) {
    lua_getglobal(L, "print");
    lua_pushstring(L, text);
    lua_pushvalue(L, idx);
    lua_call(L, 2, 0);
  } else {
    engine::Debug::Log(engine::StringUtil::Format("too many levels({0})\n", d));
  }
}

bool PackTable(lua_State* L, Writer& w, int tableIdx, int d) {
  if (d > LuaTablePackWrap::maxLevel || !lua_checkstack(L, 2)) {
    engine::Debug::Log(engine::StringUtil::Format("packtable - too many levels({0})\n", d));
    return false;
  }
  lua_pushnil(L);
  while (lua_next(L, tableIdx)) {
    int key = lua_gettop(L) - 1;
    int value = key + 1;
    int kt = lua_type(L, key);
    if (kt != LUA_TBOOLEAN && kt != LUA_TNUMBER && kt != LUA_TSTRING) {
      Unsupported(L, key, "packtable - 不支持的key值 - ", d);
      lua_pop(L, 2);
      return false;
    }
    WriteTyped(L, w, key);
    if (lua_istable(L, value)) {
      w.U8(LuaTablePackWrap::TypeTable);
      if (!PackTable(L, w, value, d + 1)) {
        lua_pop(L, 2);
        return false;
      }
      w.U8(LuaTablePackWrap::TypeTableTail);
    } else if (!WriteTyped(L, w, value)) {
      Unsupported(L, value, "packtable - 不支持的value值 - ", d);
      lua_pop(L, 2);
      return false;
    }
    lua_pop(L, 1);
  }
  return true;
}

// Pushes the typed value of code: 1, or 0 for a code that cannot start a value, or -1 for a
// multi-byte read or a count running past the end (raised by the caller). Single bytes (a boolean,
// a byte, a one-byte count) read past the end give 255, as the byte stream's ReadByte does.
int ReadTyped(lua_State* L, Reader& r, int code) {
  switch (code) {
    case LuaTablePackWrap::TypeBoolean:
      lua_pushboolean(L, r.Byte() != 0);
      return 1;
    case LuaTablePackWrap::TypeUint8:
      lua_pushnumber(L, static_cast<lua_Number>(r.Byte()));
      return 1;
    case LuaTablePackWrap::TypeUint16:
      if (!r.Need(2)) return -1;
      lua_pushnumber(L, static_cast<lua_Number>(r.Uint(2)));
      return 1;
    case LuaTablePackWrap::TypeUint32:
      if (!r.Need(4)) return -1;
      lua_pushnumber(L, static_cast<lua_Number>(r.Uint(4)));
      return 1;
    case LuaTablePackWrap::TypeDouble: {
      if (!r.Need(8)) return -1;
      uint64_t v = r.Uint(8);
      double d;
      std::memcpy(&d, &v, 8);
      lua_pushnumber(L, d);
      return 1;
    }
    case LuaTablePackWrap::TypeString:
    case LuaTablePackWrap::TypeString8:
    case LuaTablePackWrap::TypeString16: {
      size_t n;
      if (code == LuaTablePackWrap::TypeString8) {
        n = r.Byte();
      } else {
        int width = code == LuaTablePackWrap::TypeString ? 4 : 2;
        if (!r.Need(width)) return -1;
        n = static_cast<size_t>(r.Uint(width));
      }
      if (!r.Need(n)) return -1;
      lua_pushlstring(L, reinterpret_cast<const char*>(r.p + r.pos), n);
      r.pos += n;
      return 1;
    }
    default:
      return 0;
  }
}

// A value code of 255 (what a read at the end of the data gives) has no typed value: nil.
constexpr int kNoValue = 255;

// The byte stream's own error for a read past the end of the data.
const char* kReadPastEnd = "Stream is End";

// 1 success, 0 failure, -1 with an error message pushed (raised by the caller).
int UnpackTable(lua_State* L, Reader& r, int tableIdx, int d) {
  if (d > LuaTablePackWrap::maxLevel || !lua_checkstack(L, 2)) {
    engine::Debug::Log(engine::StringUtil::Format("unpacktable - too many levels({0})\n", d));
    return 0;
  }
  while (r.pos < r.size) {
    int code = r.Byte();
    if (code == LuaTablePackWrap::TypeTableTail) return 1;
    if (code == LuaTablePackWrap::TypeEnd) {
      if (r.pos < r.size) {
        lua_pushstring(L, "error :: bytes read TypeEnd, but bytes read all!");
        return -1;
      }
      return 1;
    }
    if (code == LuaTablePackWrap::TypeTable || code > LuaTablePackWrap::TypeString16) return 0;
    int k = ReadTyped(L, r, code);
    if (k < 0) {
      lua_pushstring(L, kReadPastEnd);
      return -1;
    }
    if (k == 0) return 0;
    int vcode = r.Byte();
    if (vcode == kNoValue) {
      lua_pushnil(L);
    } else if (vcode == LuaTablePackWrap::TypeTable) {
      lua_pushvalue(L, -1);
      lua_rawget(L, tableIdx);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
      }
      int st = UnpackTable(L, r, lua_gettop(L), d + 1);
      if (st <= 0) return st;
    } else {
      int v = ReadTyped(L, r, vcode);
      if (v < 0) {
        lua_pushstring(L, kReadPastEnd);
        return -1;
      }
      if (v == 0) return 0;
    }
    lua_rawset(L, tableIdx);
  }
  lua_pushstring(L, "error :: con't read DATATYPE : TypeEnd!");
  return -1;
}

}  // namespace

int LuaTablePackWrap::setbit(lua_State* L) {
  return engine::lua::Protect(L, [L] {
    uint32_t v;
    int bit;
    if (!BitArgs(L, "setbit", &v, &bit)) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(v | (1u << bit)));
    return 1;
  });
}

int LuaTablePackWrap::clearbit(lua_State* L) {
  return engine::lua::Protect(L, [L] {
    uint32_t v;
    int bit;
    if (!BitArgs(L, "clearbit", &v, &bit)) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(v & ~(1u << bit)));
    return 1;
  });
}

int LuaTablePackWrap::hasbit(lua_State* L) {
  return engine::lua::Protect(L, [L] {
    uint32_t v;
    int bit;
    if (!BitArgs(L, "hasbit", &v, &bit)) return 0;
    lua_pushboolean(L, (v & (1u << bit)) != 0);
    return 1;
  });
}

int LuaTablePackWrap::CreateTable(lua_State* L) {
  CheckArgs(L, 1, "CreateTable");
  lua_Number n = luaL_checknumber(L, 1);
  int size = (std::isfinite(n) && n > 0) ? static_cast<int>(std::fmin(n, 1 << 24)) : 0;
  lua_createtable(L, size, size);
  return 1;
}

int LuaTablePackWrap::packtableNoEncode(lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  int idx = lua_gettop(L);
  if (!lua_istable(L, idx)) {
    lua_pushnil(L);
    return 1;
  }
  // The packer calls the scripts' print (a __tostring may raise): the C++ build of Lua unwinds
  // the writer's buffer with the error.
  return engine::lua::Protect(L, [L, idx] {
    Writer w;
    w.U32(static_cast<uint32_t>(packVersion));
    if (!PackTable(L, w, idx, 0)) {
      lua_pushnil(L);
      return 1;
    }
    w.U8(TypeEnd);
    lua_pushlstring(L, w.out.data(), w.out.size());
    return 1;
  });
}

int LuaTablePackWrap::unpacktableNoEncode(lua_State* L) {
  CheckArgs(L, 1, "unpacktableNoEncode");
  size_t n = 0;
  const char* s = luaL_checklstring(L, 1, &n);
  if (n == 0) {
    lua_pushnil(L);
    return 1;
  }
  return engine::lua::Protect(L, [L, s, n] {
    Reader r{reinterpret_cast<const uint8_t*>(s), n};
    if (!r.Need(4)) return luaL_error(L, "%s", kReadPastEnd);
    r.Uint(4);  // the format version is not checked
    lua_newtable(L);
    int table = lua_gettop(L);
    int st = UnpackTable(L, r, table, 0);
    if (st < 0) return lua_error(L);
    lua_settop(L, table);
    if (st == 0) {
      lua_pop(L, 1);
      lua_pushnil(L);
    }
    return 1;
  });
}

void LuaTablePackWrap::Register(lua_State* L) {
  static const luaL_Reg fns[] = {{"setbit", setbit},
                                 {"clearbit", clearbit},
                                 {"hasbit", hasbit},
                                 {"CreateTable", CreateTable},
                                 {"packtableNoEncode", packtableNoEncode},
                                 {"unpacktableNoEncode", unpacktableNoEncode},
                                 {nullptr, nullptr}};
  luaL_register(L, "bits", fns);
  lua_pop(L, 1);
}
