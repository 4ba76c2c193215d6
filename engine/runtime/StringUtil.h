#pragma once
// Text helpers shared by the engine and the system: ASCII lower-casing, replacement of every
// occurrence, "{0}"-style formatting, hexadecimal text of digests and the text of a Lua traceback.
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class StringUtil {
 public:
  // ASCII letters lower-cased; other bytes (UTF-8 sequences included) unchanged.
  static std::string ToLower(std::string s);
  // Every occurrence of `from`, left to right and not overlapping, replaced by `to`. An empty
  // `from` changes nothing.
  static std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

  // "{N}" replaced by the N-th argument, every occurrence, in one pass (an argument's own text is
  // not searched again). Anything else, "{N}" beyond the arguments included, stays as written.
  static std::string FormatArgs(std::string_view format, const std::vector<std::string>& args);
  template <class... Args>
  static std::string Format(std::string_view format, const Args&... args) {
    return FormatArgs(format, {Text(args)...});
  }

  // The default text of a value: strings as they are, integers in decimal, floating values in their
  // shortest form that reads back the same ("0.5", "2", never "2.0"), bools "True"/"False".
  static std::string Text(std::string_view s) { return std::string(s); }
  static std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
  static std::string Text(bool b) { return b ? "True" : "False"; }
  static std::string Text(char c) { return std::string(1, c); }
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  static std::string Text(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }

  // Two hexadecimal digits per byte ("0A1B..."), upper-case unless `upper` is false.
  static std::string Hex(const void* data, size_t size, bool upper = true);
  static std::string Hex(std::string_view bytes, bool upper = true) { return Hex(bytes.data(), bytes.size(), upper); }
  // The bytes of hexadecimal text (either case); false when it is not pairs of hex digits.
  static bool FromHex(std::string_view hex, std::string& bytes);

  // One level of a Lua call stack, as lua_getinfo(L, "Snl", ...) gives it.
  struct StackLevel {
    std::string source;     // short_src
    int currentLine = -1;   // currentline
    std::string name;       // name, empty when unknown
    char what = 'L';        // 'L' Lua function, 'C' C function, 'm' main chunk, 't' tail call
    int lineDefined = -1;   // linedefined
  };
  // "stack traceback:" and one line per level, as Lua's debug.traceback writes them:
  // "\n\tMain.lua:2: in function 'Inner'", " in main chunk", " ?", " in function <Main.lua:1>".
  static std::string TracebackText(const std::vector<StackLevel>& levels);

  // The text cut at every occurrence of any character of `separators`, empty pieces kept ("1,,2"
  // at "," gives "1", "", "2"); an empty text gives one empty piece.
  static std::vector<std::string> SplitAny(std::string_view s, std::string_view separators);
};

}  // namespace engine
