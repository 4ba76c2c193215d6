/*
 * Builds and takes apart short texts without shared state. Most functions return a new string or
 * list; FromHex instead hands its bytes back through a reference and reports success. The scans
 * run left to right over bytes and copy the stretches between matches unchanged. Hex and FromHex
 * are inverses, so text written by the first, in either case, decodes to the same bytes.
 */
#include "engine/runtime/StringUtil.h"

namespace engine {

std::string StringUtil::ToLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string StringUtil::ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty `from` matches at every position without moving `at` forward, so the loop below would
  // not end.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t at = 0;
  // The search goes on behind the consumed match: "aaa" with "aa" replaced by "b" gives "ba".
  for (size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, at)) {
    out.append(s, at, hit - at);
    out.append(to);
    at = hit + from.size();
  }
  out.append(s, at);
  return out;
}

std::string StringUtil::FormatArgs(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '{') {
      size_t j = i + 1;
      size_t index = 0;
      // At most nine digits are read, so `index` cannot overflow; a tenth digit is not '}' and the
      // text is copied as written.
      while (j < format.size() && j - i <= 9 && format[j] >= '0' && format[j] <= '9')
        index = index * 10 + static_cast<size_t>(format[j++] - '0');
      if (j > i + 1 && j < format.size() && format[j] == '}' && index < args.size()) {
        out += args[index];
        i = j + 1;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::string StringUtil::Hex(const void* data, size_t size, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Unsigned bytes keep the table index within 0 to 15; a negative char would index outside it.
  const auto* p = static_cast<const unsigned char*>(data);
  std::string s(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    s[2 * i] = digits[p[i] >> 4];
    s[2 * i + 1] = digits[p[i] & 15];
  }
  return s;
}

bool StringUtil::FromHex(std::string_view hex, std::string& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return false;
  std::string out(hex.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) {
    int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<char>(hi * 16 + lo);
  }
  // Assigned only after every pair decoded, so a failure leaves the caller's `bytes` untouched.
  bytes = std::move(out);
  return true;
}

std::string StringUtil::TracebackText(const std::vector<StackLevel>& levels) {
  std::string tb = "stack traceback:";
  for (const StackLevel& l : levels) {
    tb += "\n\t";
    tb += l.source;
    tb += ':';
    // A level without a current line (-1) gets no number.
    if (l.currentLine > 0) tb += std::to_string(l.currentLine) + ":";
    if (!l.name.empty())
      tb += " in function '" + l.name + "'";
    else if (l.what == 'm')
      tb += " in main chunk";
    else if (l.what == 'C' || l.what == 't')
      tb += " ?";
    else
      tb += " in function <" + l.source + ":" + std::to_string(l.lineDefined) + ">";
  }
  return tb;
}

std::vector<std::string> StringUtil::SplitAny(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (separators.find(s[i]) != std::string_view::npos) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The piece after the last separator is added even when empty, so n separators give n + 1
  // pieces: "a," gives "a" and "".
  out.emplace_back(s.substr(start));
  return out;
}

}  // namespace engine
