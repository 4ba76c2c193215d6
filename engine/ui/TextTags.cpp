/*
 * Recognises bracket tags in markup text and either removes them or turns them into coloured runs.
 * Strip and Parse offer each "[" to ParseTag and skip the length it returns; at 0 the bracket is
 * copied as ordinary text. Parse also keeps a stack of colours whose top colours the next
 * characters.
 */
#include "engine/ui/TextTags.h"

#include <array>
#include <cctype>

namespace engine {

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool HexByte(const std::string& s, size_t at, float* out) {
  int hi = Hex(s[at]), lo = Hex(s[at + 1]);
  // On a bad digit *out keeps its value, so a failed alpha attempt leaves c unchanged for the
  // checks that follow.
  if (hi < 0 || lo < 0) return false;
  *out = static_cast<float>(hi * 16 + lo) / 255.0f;
  return true;
}
const std::array<const char*, 18> kStyleTags = {"[b]",  "[i]",  "[u]",  "[s]",  "[c]",   "[sub]",
                                                "[sup]", "[/b]", "[/i]", "[/u]", "[/s]",  "[/c]",
                                                "[/sub]", "[/sup]", "[/url]", "[t]", "[/t]", "[/]"};
}  // namespace

size_t TextTags::ParseTag(const std::string& s, size_t pos, Color* color, bool* pop) {
  if (pos >= s.size() || s[pos] != '[') return 0;
  size_t close = s.find(']', pos);
  if (close == std::string::npos) return 0;
  size_t len = close - pos + 1;
  if (len == 3 && s[pos + 1] == '-') {
    if (pop) *pop = true;
    return len;
  }
  // Channels are filled in a copy, so a tag that fails halfway, such as "[ff00zz]", leaves *color
  // untouched.
  Color c = color ? *color : Color();
  // The length test comes first, so the digits read lie inside the brackets. "[80]" sets alpha to
  // 128 / 255, about 0.5.
  if (len == 4 && HexByte(s, pos + 1, &c.a)) {  // [aa]
    if (color) *color = c;
    return len;
  }
  if ((len == 8 || len == 10) && HexByte(s, pos + 1, &c.r) && HexByte(s, pos + 3, &c.g) &&
      HexByte(s, pos + 5, &c.b) && (len == 8 || HexByte(s, pos + 7, &c.a))) {  // [rrggbb] [rrggbbaa]
    if (color) *color = c;
    return len;
  }
  if (s.compare(pos, 5, "[url=") == 0) return len;
  for (const char* tag : kStyleTags) {
    std::string t(tag);
    if (t.size() == len && s.compare(pos, len, t) == 0) return len;
  }
  return 0;
}

std::string TextTags::Strip(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      Color c;
      bool pop = false;
      if (size_t n = ParseTag(text, i, &c, &pop)) {
        i += n;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::vector<TextRun> TextTags::Parse(const std::string& text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{base};
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      Color c = stack.back();
      // No hex byte can give -1, so a probe that still equals the marker after the second ParseTag
      // call shows a style tag, which must not push a colour.
      Color marker(-1, -1, -1, -1);
      Color probe = marker;
      bool pop = false;
      if (size_t n = ParseTag(text, i, &c, &pop)) {
        ParseTag(text, i, &probe, nullptr);
        if (pop) {
          // The base colour stays at the bottom, so surplus "[-]" tags do nothing and back()
          // remains valid.
          if (stack.size() > 1) stack.pop_back();
        } else if (!(probe == marker)) {  // a colour or alpha tag
          stack.push_back(c);
        }
        i += n;
        continue;
      }
    }
    // A run starts only when a character is about to be added, so tags in a row create no empty
    // runs.
    if (runs.empty() || !(runs.back().color == stack.back())) runs.push_back({std::string(), stack.back()});
    runs.back().text += text[i++];
  }
  return runs;
}

}  // namespace engine
