/*
 * Measures text from a table of advances. Lines are decoded from UTF-8 one character at a time,
 * and each advance is scaled from the native size to the requested one. Kerning and symbols are
 * separate lookups that LineWidth does not include.
 */
#include "engine/ui/UIFont.h"

namespace engine {

namespace {
// Decodes one UTF-8 character at i (advancing i); a malformed byte counts as one character.
char32_t NextChar(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length. For C3 A9, C3 means two bytes and leaves 3; adding the low six
  // bits of A9 gives E9.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the text is read as single bytes, which keeps the reads in
  // range.
  if (i + n > s.size()) n = 1;
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      n = 1;
      cp = c;
      break;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += n;
  return cp;
}
}  // namespace

float UIFont::Advance(char32_t ch, int fontSize) const {
  auto it = advances.find(ch);
  float a = it != advances.end() ? it->second : advance;
  return size > 0 ? a * static_cast<float>(fontSize) / static_cast<float>(size) : a;
}

float UIFont::Kerning(char32_t prev, char32_t ch, int fontSize) const {
  if (kerning.empty() || !prev) return 0;
  auto it = kerning.find({prev, ch});
  if (it == kerning.end()) return 0;
  return size > 0 ? it->second * static_cast<float>(fontSize) / static_cast<float>(size) : it->second;
}

const UIFont::Symbol* UIFont::MatchSymbol(const std::u16string& text, size_t pos) const {
  const Symbol* best = nullptr;
  for (const Symbol& s : symbols)
    if (!s.sequence.empty() && text.compare(pos, s.sequence.size(), s.sequence) == 0 &&
        (!best || s.sequence.size() > best->sequence.size()))
      best = &s;
  return best;
}

float UIFont::LineWidth(std::string_view line, int fontSize, int spacingX) const {
  float w = 0;
  int count = 0;
  for (size_t i = 0; i < line.size();) {
    w += Advance(NextChar(line, i), fontSize);
    ++count;
  }
  // Spacing goes between characters only: three of advance 10 with spacing 2 measure 34.
  if (count > 1) w += static_cast<float>(spacingX * (count - 1));
  return w;
}

const std::shared_ptr<const UIFont>& UIFont::Default() {
  static const std::shared_ptr<const UIFont> font = [] {
    auto f = std::make_shared<UIFont>();
    // With size and advance both 1, scaling yields the font size itself.
    f->size = 1;
    f->advance = 1;
    return std::shared_ptr<const UIFont>(f);
  }();
  return font;
}

}  // namespace engine
