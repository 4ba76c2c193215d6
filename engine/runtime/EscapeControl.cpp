/*
 * Walks the text once, copying what is printable and writing control characters and invalid bytes
 * as visible escapes. ASCII is handled byte by byte; from 0x80 up, SequenceLength decides how far
 * to step. Backslashes are copied unchanged, so the result cannot be reliably turned back into the
 * input.
 */
#include "engine/runtime/EscapeControl.h"

#include <cstdint>

namespace engine {

namespace {

const char kHex[] = "0123456789abcdef";

void Byte(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// The length of the valid UTF-8 sequence at s[i] (2 to 4), or 0.
size_t SequenceLength(std::string_view s, size_t i, uint32_t* cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  size_t n;
  uint32_t v;
  // 0xC0 and 0xC1 could only start overlong forms, and bytes from 0xF5 only values past U+10FFFF,
  // so none of them counts as a lead byte.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

}  // namespace

std::string EscapeControl(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
      else if (c == '\t') out += "\\t";
      else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == 0x1B) out += "\\e";
      else Byte(out, c);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const size_t n = SequenceLength(text, i, &cp);
    if (n == 0) {
      // Only this byte is escaped, so the next one gets its own chance: E2 41 becomes "\xe2A".
      Byte(out, c);
      ++i;
    } else if (cp <= 0x9F) {
      out += "\\u00";
      out += kHex[cp >> 4];
      out += kHex[cp & 15];
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine
