// The "struct" module: binary packing of numbers and strings by a format text.
//   < little endian, > big endian, ! native alignment, = native endian;
//   b/B signed/unsigned char, h/H short, l/L long, T size_t, i/I[n] int of n bytes (default 4),
//   f float, d double, s zero-terminated string, c[n] n chars (c0: length from the previous
//   number), xn padding bytes, ' ' ignored.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "engine/lua/LuaModules.h"
#include "engine/lua/Protect.h"

namespace engine::lua {

namespace {

// Read position in the format text, together with the modes that control options change on the
// way. Pack and Unpack replace little by the native order before they start; an align of 1 means
// no padding.
struct Format {
  const char* p;
  bool little = true;
  size_t align = 1;
};

bool NativeLittle() {
  const uint16_t one = 1;
  uint8_t b;
  std::memcpy(&b, &one, 1);
  return b == 1;
}

// Moves *fmt past the digits, so that they are not taken for options afterwards, and returns def
// when there are none. The limit is tested after each digit, which also keeps n from overflowing.
int ReadCount(const char** fmt, int def) {
  if (!std::isdigit(static_cast<unsigned char>(**fmt))) return def;
  int n = 0;
  while (std::isdigit(static_cast<unsigned char>(**fmt))) {
    n = n * 10 + (**fmt - '0');
    if (n > 1 << 20) throw ScriptError("struct: count too large");
    ++*fmt;
  }
  return n;
}

// Size of one item of the option; 0 for options without a fixed size.
size_t OptSize(char opt, const char** fmt) {
  switch (opt) {
    case 'B': case 'b': case 'x': return 1;
    case 'H': case 'h': return sizeof(short);
    case 'L': case 'l': return sizeof(long);
    case 'T': return sizeof(size_t);
    case 'f': return sizeof(float);
    case 'd': return sizeof(double);
    // 'c0' gives 0 here, which Pack and Unpack take as a length known only at run time.
    case 'c': return static_cast<size_t>(ReadCount(fmt, 1));
    case 'i': case 'I': {
      int n = ReadCount(fmt, sizeof(int));
      // Eight bytes is the most that the uint64_t in PutInt and GetInt can carry.
      if (n < 1 || n > 8) throw ScriptError("struct: integral size out of limits [1,8]");
      return static_cast<size_t>(n);
    }
    default: return 0;
  }
}

// Bytes needed to bring pos to a multiple of the smaller of size and align. With both 4, pos 5
// gives (4 - 1) & 3 = 3 and pos 8 gives (4 - 0) & 3 = 0. Where that smaller value is no power of
// two, nothing is padded.
size_t Padding(const Format& f, size_t pos, size_t size) {
  size_t a = std::min(size, f.align);
  if (a <= 1 || (a & (a - 1)) != 0) return 0;
  return (a - (pos & (a - 1))) & (a - 1);
}

// Handles the options that change only the modes; true tells the caller to go on to the next
// option without touching any data.
bool Control(Format& f, char opt) {
  switch (opt) {
    case ' ': return true;
    case '<': f.little = true; return true;
    case '>': f.little = false; return true;
    case '=': f.little = NativeLittle(); return true;
    case '!': {
      int a = ReadCount(&f.p, 8);
      f.align = static_cast<size_t>(a);
      return true;
    }
    default: return false;
  }
}

// Takes bytes from the low end of v and fills the buffer from the back for big endian: 0x0102 in
// two bytes puts 02 in buf[1], then 01 in buf[0]. Higher bytes are dropped, so 300 packed as 'B'
// is stored as 44. size must not exceed 8.
void PutInt(std::string& out, uint64_t v, bool little, size_t size) {
  char buf[8];
  for (size_t i = 0; i < size; ++i) {
    buf[little ? i : size - 1 - i] = static_cast<char>(v & 0xff);
    v >>= 8;
  }
  out.append(buf, size);
}

// Reverse of PutInt, without sign extension. The caller must have checked that size bytes can be
// read.
uint64_t GetInt(const char* s, bool little, size_t size) {
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= uint64_t(static_cast<uint8_t>(s[little ? i : size - 1 - i])) << (8 * i);
  return v;
}

// Cuts toward zero, so -1.7 becomes -1, and takes values from -2^63 to below 2^64. Strings are
// refused even when they look like numbers.
int64_t ToInteger(lua_State* L, int arg) {
  if (lua_type(L, arg) != LUA_TNUMBER) throw ScriptError("struct.pack: bad argument #" + std::to_string(arg) + " (number expected)");
  double d = std::trunc(lua_tonumber(L, arg));
  if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 18446744073709551616.0)
    throw ScriptError("struct.pack: number out of range");
  // A double of 2^63 or more does not fit int64_t, so it goes through uint64_t; PutInt then writes
  // the same bits.
  if (d >= 9223372036854775808.0) return static_cast<int64_t>(static_cast<uint64_t>(d));
  return static_cast<int64_t>(d);
}

double CheckNumber(lua_State* L, int arg) {
  if (lua_type(L, arg) != LUA_TNUMBER) throw ScriptError("struct.pack: bad argument #" + std::to_string(arg) + " (number expected)");
  return lua_tonumber(L, arg);
}

// Builds the result in out, whose length serves as the position for padding, so alignment counts
// from the start of the packed string. Each option that stores a value takes the next argument,
// beginning with the second.
int Pack(lua_State* L) {
  const char* fmt = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    Format f{fmt};
    f.little = NativeLittle();
    std::string out;
    int arg = 2;
    while (*f.p) {
      char opt = *f.p++;
      if (Control(f, opt)) continue;
      // Must run before the switch, since it also steps over the option's count.
      size_t size = OptSize(opt, &f.p);
      out.append(Padding(f, out.size(), size), '\0');
      switch (opt) {
        case 'b': case 'B': case 'h': case 'H': case 'l': case 'L': case 'T': case 'i': case 'I':
          PutInt(out, static_cast<uint64_t>(ToInteger(L, arg++)), f.little, size);
          break;
        case 'x':
          out.push_back('\0');
          break;
        case 'f': {
          float v = static_cast<float>(CheckNumber(L, arg++));
          uint32_t u;
          // The bits are copied into an integer so that PutInt can apply the byte order.
          std::memcpy(&u, &v, 4);
          PutInt(out, u, f.little, 4);
          break;
        }
        case 'd': {
          double v = CheckNumber(L, arg++);
          uint64_t u;
          std::memcpy(&u, &v, 8);
          PutInt(out, u, f.little, 8);
          break;
        }
        case 'c':
        case 's': {
          if (lua_type(L, arg) != LUA_TSTRING && lua_type(L, arg) != LUA_TNUMBER)
            throw ScriptError("struct.pack: bad argument #" + std::to_string(arg) + " (string expected)");
          size_t n = 0;
          const char* s = lua_tolstring(L, arg++, &n);
          if (opt == 's') {
            out.append(s, n);
            out.push_back('\0');
          } else {
            // 'c0' writes the whole string and no length, so the format has to pack the length
            // before it. With a fixed count a longer string is cut: 'c2' stores "ab" of "abc".
            if (size == 0) size = n;
            if (n < size) throw ScriptError("struct.pack: string too short");
            out.append(s, size);
          }
          break;
        }
        default:
          throw ScriptError(std::string("struct: invalid format option '") + opt + "'");
      }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

// Returns the values read, followed by the 1-based position after the last byte used, which can be
// passed back as the start of the next call. 'i4' on eight bytes returns a number and 5.
int Unpack(lua_State* L) {
  const char* fmt = luaL_checkstring(L, 1);
  size_t len = 0;
  const char* data = luaL_checklstring(L, 2, &len);
  lua_Number start = luaL_optnumber(L, 3, 1);
  return Protect(L, [&] {
    // Written as a negation so that NaN fails too. A start of len + 1 is allowed and means that
    // nothing is left to read.
    if (!(start >= 1) || start > static_cast<lua_Number>(len) + 1) throw ScriptError("struct.unpack: offset out of range");
    size_t pos = static_cast<size_t>(start) - 1;
    Format f{fmt};
    f.little = NativeLittle();
    int results = 0;
    uint64_t lastNumber = 0;
    // Against what is left, so that no length (a 'c0' count read from the data) wraps the sum.
    auto need = [&](size_t n) {
      if (pos > len || n > len - pos) throw ScriptError("struct.unpack: data string too short");
    };
    while (*f.p) {
      char opt = *f.p++;
      if (Control(f, opt)) continue;
      size_t size = OptSize(opt, &f.p);
      pos += Padding(f, pos, size);
      // One slot for this option's value and one for the final position.
      if (!lua_checkstack(L, 2)) throw ScriptError("struct.unpack: too many results");
      switch (opt) {
        case 'b': case 'h': case 'l': case 'i': {
          need(size);
          uint64_t v = GetInt(data + pos, f.little, size);
          // For one byte 0xFF, bit 7 is set and all bits from 8 up are filled, giving -1. Eight
          // bytes need no extension, and shifting by 64 would be undefined.
          if (size < 8 && (v >> (size * 8 - 1)) & 1) v |= ~uint64_t(0) << (size * 8);  // sign extension
          lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(v)));
          // Kept as an integer for a following 'c0'; a negative count turns into a huge one, which
          // need() refuses.
          lastNumber = v;
          ++results;
          break;
        }
        case 'B': case 'H': case 'L': case 'T': case 'I': {
          need(size);
          uint64_t v = GetInt(data + pos, f.little, size);
          lua_pushnumber(L, static_cast<lua_Number>(v));
          lastNumber = v;
          ++results;
          break;
        }
        case 'x':
          need(1);
          break;
        case 'f': {
          need(4);
          uint32_t u = static_cast<uint32_t>(GetInt(data + pos, f.little, 4));
          float v;
          std::memcpy(&v, &u, 4);
          lua_pushnumber(L, v);
          ++results;
          break;
        }
        case 'd': {
          need(8);
          uint64_t u = GetInt(data + pos, f.little, 8);
          double v;
          std::memcpy(&v, &u, 8);
          lua_pushnumber(L, v);
          ++results;
          break;
        }
        case 'c': {
          if (size == 0) {
            if (results == 0) throw ScriptError("struct.unpack: format 'c0' needs a previous size");
            // The length is replaced by the string it describes: 'i4c0' on a 3 followed by "abc"
            // returns "abc" and 8, not the 3.
            lua_pop(L, 1);
            --results;
            size = static_cast<size_t>(lastNumber);
          }
          need(size);
          lua_pushlstring(L, data + pos, size);
          ++results;
          break;
        }
        case 's': {
          need(0);  // the padding may have gone past the end
          const void* end = std::memchr(data + pos, '\0', len - pos);
          if (!end) throw ScriptError("struct.unpack: unfinished string in data");
          // Counts the ending zero, so that pos steps over it while the pushed string leaves it
          // out.
          size = static_cast<size_t>(static_cast<const char*>(end) - (data + pos)) + 1;
          lua_pushlstring(L, data + pos, size - 1);
          ++results;
          break;
        }
        default:
          throw ScriptError(std::string("struct: invalid format option '") + opt + "'");
      }
      pos += size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return results + 1;
  });
}

// Adds up sizes and padding as Pack would: '!4bi4' is 1 byte, 3 of padding and 4, so 8. Byte order
// has no effect here.
int Size(lua_State* L) {
  const char* fmt = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    Format f{fmt};
    size_t pos = 0;
    while (*f.p) {
      char opt = *f.p++;
      if (Control(f, opt)) continue;
      size_t size = OptSize(opt, &f.p);
      if (opt == 's' || (opt == 'c' && size == 0)) throw ScriptError("struct.size: options 's' and 'c0' have no fixed size");
      // 's' and 'c0' are ruled out above, so a size of 0 can only mean an unknown option.
      if (size == 0) throw ScriptError(std::string("struct: invalid format option '") + opt + "'");
      pos += Padding(f, pos, size) + size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 1;
  });
}

}  // namespace

int luaopen_struct(lua_State* L) {
  static const luaL_Reg fns[] = {{"pack", Pack}, {"unpack", Unpack}, {"size", Size}, {nullptr, nullptr}};
  luaL_register(L, "struct", fns);
  return 1;
}

}  // namespace engine::lua
