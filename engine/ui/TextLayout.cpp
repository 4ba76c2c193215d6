/*
 * Measures, wraps and positions UTF-16 text from the static settings of TextLayout, which must be
 * set before a call. The layout loops share one pattern: decode a character, handle line breaks
 * and control characters, skip a tag, try a symbol, then measure a glyph with kerning. WrapText
 * inserts the line breaks, and the print functions run Walk over the result to produce positions.
 * The caret and selection are built from the approximate positions.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Utf16.h"
#include "engine/ui/TextTags.h"

namespace engine {

namespace {
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// The character at i and its length in code units.
char32_t At(const std::u16string& s, size_t i, size_t* len) {
  const char16_t c = s[i];
  // A surrogate without its partner is returned as it is with length 1, so a loop over broken text
  // still advances.
  if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
    *len = 2;
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(s[i + 1]) - 0xDC00);
  }
  *len = 1;
  return c;
}
// Besides the plain space these are the thin, hair and zero-width spaces; a no-break space is not
// in the list, so it does not end a word.
bool IsSpace(char32_t c) { return c == U' ' || c == 0x2009 || c == 0x200A || c == 0x200B; }
const UIFont& Font() { return TextLayout::font ? *TextLayout::font : *UIFont::Default(); }
float Scale(bool sub) { return TextLayout::fontScale * (sub ? 0.75f : 1.0f); }
float SymbolWidth(const UIFont::Symbol& s, float scale) {
  const UIFont& f = Font();
  // A symbol's advance is in units of the font's own size: 20 in a font of size 32 becomes 10 at
  // fontSize 16. A font size of 0 would divide by zero, so the advance is then taken unscaled.
  const float a = f.size > 0 ? s.advance * static_cast<float>(TextLayout::fontSize) / static_cast<float>(f.size) : s.advance;
  return a * scale;
}
const UIFont::Symbol* SymbolAt(const std::u16string& text, size_t i) {
  return TextLayout::useSymbols ? Font().MatchSymbol(text, i) : nullptr;
}

// Shifts the positions of one line for the alignment.
void Align(std::vector<Vector3>& verts, size_t from, float lineWidth) {
  // Positions from `from` to the end of the list are moved, so this must run before the next line
  // adds any. In a region of 100, a line of 60 moves by 20 when centred and by 40 when aligned
  // right.
  float shift = 0;
  if (TextLayout::alignment == TextLayout::Alignment::Center)
    shift = (static_cast<float>(TextLayout::rectWidth) - lineWidth) * 0.5f;
  else if (TextLayout::alignment == TextLayout::Alignment::Right)
    shift = static_cast<float>(TextLayout::rectWidth) - lineWidth;
  if (shift == 0) return;
  for (size_t k = from; k < verts.size(); ++k) verts[k].x += shift;
}

// Walks the printed glyphs of a text as the print operations do: glyph(i, len, x, w, top) for each
// glyph; place(i, x, top) before every character (caret places); lines break at "\n" and where
// a glyph passes the region. Ends early at a glyph that fits on no line.
template <class Glyph, class Place, class LineEnd>
void Walk(const std::u16string& text, Glyph glyph, Place place, LineEnd lineEnd) {
  float x = 0, top = 0;
  char32_t prev = 0;
  bool sub = false;
  const float lh = TextLayout::lineHeight();
  const float limit = static_cast<float>(TextLayout::rectWidth);
  auto newLine = [&] {
    // lineEnd needs the finished line's width, so it runs before x is reset.
    lineEnd(x);
    x = 0;
    top -= lh;
    prev = 0;
  };
  for (size_t i = 0; i < text.size();) {
    // A glyph that wraps is visited twice, so its index gets two places: one at the end of the old
    // line and one at the start of the new.
    place(static_cast<int>(i), x, top);
    size_t len;
    const char32_t ch = At(text, i, &len);
    if (ch == U'\n') {
      newLine();
      ++i;
      continue;
    }
    // Other control characters take no width, and kerning does not reach across them.
    if (ch < 32) {
      prev = 0;
      ++i;
      continue;
    }
    if (TextLayout::encoding)
      if (size_t t = TextLayout::ParseTag(text, i, &sub)) {
        i += t;
        continue;
      }
    const float scale = Scale(sub);
    const UIFont::Symbol* sym = SymbolAt(text, i);
    const float w = sym ? SymbolWidth(*sym, scale) : TextLayout::GlyphWidth(ch, prev, scale);
    // Characters without width are not reported as glyphs and leave prev alone, so kerning joins
    // their neighbours.
    if (w == 0) {
      i += len;
      continue;
    }
    // Rounding both sides forgives a small overflow: a glyph ending at 100.4 still fits a region
    // of 100, one ending at 100.6 does not. Spacing after the glyph is not counted.
    if (std::lround(x + w) > std::lround(limit)) {
      // Even an empty line is too narrow, and trying again on a new one would loop forever.
      if (x == 0) return;
      newLine();
      continue;
    }
    glyph(static_cast<int>(i), sym ? sym->sequence.size() : len, x, w, top);
    // Spacing follows the last glyph too, so the lineEnd callbacks take one spacingX off the
    // width.
    x += w + static_cast<float>(TextLayout::spacingX);
    prev = sym ? 0 : ch;
    i += sym ? sym->sequence.size() : len;
  }
  // This gives the caret a place behind the last character, and an empty text its single place.
  place(static_cast<int>(text.size()), x, top);
  lineEnd(x);
}
}  // namespace

float TextLayout::GlyphWidth(char32_t ch, char32_t prev, float scale) {
  const UIFont& f = Font();
  return (f.Advance(ch, fontSize) + f.Kerning(prev, ch, fontSize)) * scale;
}

size_t TextLayout::ParseTag(const std::u16string& text, size_t pos, bool* sub) {
  if (pos >= text.size() || text[pos] != u'[') return 0;
  const size_t close = text.find(u']', pos);
  if (close == std::u16string::npos) return 0;
  // TextTags works on UTF-8, so the candidate is converted first. The length returned below is
  // counted in UTF-16 units of the original text, which callers add to their index.
  const std::string tag = Utf16ToUtf8(text.substr(pos, close - pos + 1));
  if (!TextTags::ParseTag(tag, 0, nullptr, nullptr)) return 0;
  // There is no nesting count: either closing tag ends the small scale, whichever tag opened it.
  // Other tags leave *sub as it was.
  if (sub) {
    if (tag == "[sub]" || tag == "[sup]") *sub = true;
    if (tag == "[/sub]" || tag == "[/sup]") *sub = false;
  }
  return close - pos + 1;
}

std::u16string TextLayout::GetRealLengthText(const std::u16string& text) {
  std::u16string out;
  if (text.empty()) return out;
  // The small allowance keeps rounding errors in the summed widths from wrapping a line that fits
  // exactly.
  const float limit = static_cast<float>(rectWidth) + 0.01f;
  const float sx = static_cast<float>(spacingX);
  float x = 0;
  char32_t prev = 0;
  bool sub = false;
  for (size_t i = 0; i < text.size();) {
    const float scale = Scale(sub);
    size_t len;
    const char32_t c = At(text, i, &len);
    if (c == U'\n') {
      out += u'\n';
      prev = 0;
      x = 0;
      ++i;
      continue;
    }
    if (c < 32) {
      out += static_cast<char16_t>(c);
      prev = 0;
      ++i;
      continue;
    }
    if (encoding)
      if (size_t t = ParseTag(text, i, &sub)) {
        i += t;
        continue;
      }
    if (const UIFont::Symbol* sym = SymbolAt(text, i)) {
      const float w = SymbolWidth(*sym, scale) + sx;
      // The width tested here includes the spacing after the symbol, unlike the test in Walk. On
      // overflow only x is reset and the same symbol is tried again; no line break goes into the
      // output.
      if (x + w > limit) {
        if (x == 0) return out;
        x = 0;
        prev = 0;
        continue;
      }
      // The symbol uses up width but its sequence is not appended to the output.
      x += w;
      prev = 0;
      i += sym->sequence.size();
      continue;
    }
    const float w = GlyphWidth(c, prev, scale);
    // Characters without width are left out of the result.
    if (w == 0) {
      i += len;
      continue;
    }
    if (x + w + sx > limit) {
      if (x == 0) return out;
      x = 0;
      prev = 0;
      continue;
    }
    out.append(text, i, len);
    prev = c;
    x += w + sx;
    i += len;
  }
  return out;
}

std::string TextLayout::GetRealLengthText(const std::string& text) {
  return Utf16ToUtf8(GetRealLengthText(Utf8ToUtf16(text)));
}

Vector2 TextLayout::CalculatePrintedSize(const std::u16string& text) {
  if (text.empty()) return {};
  float widest = 0, x = 0;
  int lines = 1, glyphs = 0;
  char32_t prev = 0;
  bool sub = false;
  auto endLine = [&] {
    // Spacing lies between glyphs, so five glyphs with spacingX 2 add 8, and one glyph adds none.
    if (glyphs > 1) x += static_cast<float>(spacingX * (glyphs - 1));
    widest = std::max(widest, x);
  };
  for (size_t i = 0; i < text.size();) {
    size_t len;
    const char32_t ch = At(text, i, &len);
    if (ch == U'\n') {
      endLine();
      x = 0;
      glyphs = 0;
      prev = 0;
      ++lines;
      ++i;
      continue;
    }
    if (ch < 32) {
      prev = 0;
      ++i;
      continue;
    }
    if (encoding)
      if (size_t t = ParseTag(text, i, &sub)) {
        i += t;
        continue;
      }
    if (const UIFont::Symbol* sym = SymbolAt(text, i)) {
      x += SymbolWidth(*sym, Scale(sub));
      ++glyphs;
      prev = 0;
      i += sym->sequence.size();
      continue;
    }
    const float w = GlyphWidth(ch, prev, Scale(sub));
    if (w != 0) {
      x += w;
      ++glyphs;
    }
    prev = ch;
    i += len;
  }
  // The last line has no "\n" to close it, so it is measured here; after a trailing "\n" it is an
  // empty line that still counts in the height.
  endLine();
  // Three lines at fontSize 20 and spacingY 4 are 3 * 20 + 2 * 4 = 68 high.
  return {widest, static_cast<float>(lines * fontSize + (lines - 1) * spacingY)};
}

bool TextLayout::WrapText(const std::u16string& text, std::u16string& finalText, bool) {
  const float lh = lineHeight();
  // A region or line height below 1 can hold nothing, and a line height of 0 would also break the
  // division below.
  if (rectWidth < 1 || rectHeight < 1 || lh < 1) {
    finalText.clear();
    return false;
  }
  const float height = maxLines > 0 ? std::min(static_cast<float>(rectHeight), lh * static_cast<float>(maxLines))
                                    : static_cast<float>(rectHeight);
  int maxLineCount = maxLines > 0 ? maxLines : 1000000;
  // Whole lines only: a height of 50 with lines of 20 gives 2. The 0.01 keeps a quotient just
  // under a whole number from losing a line.
  maxLineCount = static_cast<int>(std::floor(std::min(static_cast<float>(maxLineCount), height / lh) + 0.01f));
  if (maxLineCount <= 0) {
    finalText.clear();
    return false;
  }
  const bool wordsEnd = isMarkTheEndOfWord || isIgnoreMarkTheEndOfWord;
  const float region = static_cast<float>(rectWidth);
  std::u16string sb;
  const size_t n = text.size();
  float remaining = region;
  // Text from start up to offset is the pending word: measured, but not yet copied to sb. Tags and
  // zero-width characters stay in it, so they reach the output.
  size_t start = 0, offset = 0;
  int lineCount = 1;
  char32_t prev = 0;
  bool lineIsEmpty = true, fits = true, eastern = false, sub = false;
  auto endLine = [&] {
    // A space at the end of a line is replaced by the break, so it takes no width on either line.
    if (sb.size() > 1 && IsSpace(sb.back()))
      sb.back() = u'\n';
    else
      sb += u'\n';
  };
  while (offset < n) {
    size_t len;
    const char32_t ch = At(text, offset, &len);
    // From the first character at or above U+3000 on, spaces stop ending words for the rest of the
    // text, so later lines break at any character.
    if (ch >= 0x3000 && !isIgnoreMarkTheEndOfWord) eastern = true;
    if (ch == U'\n') {
      if (lineCount == maxLineCount) break;
      remaining = region;
      sb.append(text, start, offset - start);
      sb += u'\n';
      lineIsEmpty = true;
      ++lineCount;
      start = offset + 1;
      prev = 0;
      ++offset;
      continue;
    }
    if (encoding)
      if (size_t t = ParseTag(text, offset, &sub)) {
        offset += t;
        continue;
      }
    const UIFont::Symbol* sym = SymbolAt(text, offset);
    const size_t step = sym ? sym->sequence.size() : len;
    float w = sym ? SymbolWidth(*sym, Scale(sub)) : GlyphWidth(ch, prev, Scale(sub));
    if (w == 0) {
      offset += step;
      continue;
    }
    w += static_cast<float>(spacingX);
    remaining -= w;
    // A space ends the word before it: the word goes to the line.
    if (IsSpace(ch) && !eastern && wordsEnd && start < offset) {
      // The space is copied along with its word. From now on lineIsEmpty is false, which lets an
      // overflow move the next word down whole.
      sb.append(text, start, offset - start + 1);
      lineIsEmpty = false;
      start = offset + 1;
      prev = ch;
    }
    // An overflow of less than half a unit rounds to 0 and is accepted.
    if (std::lround(remaining) < 0) {
      if (lineIsEmpty || lineCount == maxLineCount) {
        // No word of the line has ended: break at this character.
        sb.append(text, start, offset > start ? offset - start : 0);
        const bool space = IsSpace(ch);
        // Splitting a word counts as not fitting; a break at a space or in eastern text does not.
        if (!space && !eastern) fits = false;
        // On the last line the increment takes lineCount past maxLineCount, which is how the final
        // return recognises that lines ran out.
        if (lineCount++ == maxLineCount) {
          start = offset;
          break;
        }
        endLine();
        lineIsEmpty = true;
        if (space) {
          // The space that caused the break is dropped and the new line starts full width behind
          // it.
          start = offset + 1;
          remaining = region;
        } else {
          start = offset;
          // The overflowing character opens the new line and is not measured again, so its width
          // is charged here.
          remaining = region - w;
        }
        prev = 0;
      } else {
        // The unfinished word moves to the next line.
        lineIsEmpty = true;
        remaining = region;
        // Going back to start measures the word again on the new line. With width 50, glyphs of 10
        // and words ending at spaces, "ab cdef" overflows at e, returns to c and becomes
        // "ab\ncdef".
        offset = start;
        prev = 0;
        if (lineCount++ == maxLineCount) break;
        endLine();
        continue;
      }
    } else {
      prev = ch;
    }
    offset += step;
  }
  // The last word has no space or break behind it, so it is copied here.
  if (start < offset) sb.append(text, start, std::min(offset, n) - start);
  finalText = std::move(sb);
  return fits && (offset >= n || lineCount <= std::min(maxLines > 0 ? maxLines : 1000000, maxLineCount));
}

void TextLayout::PrintExactCharacterPositions(const std::u16string& text, std::vector<Vector3>& verts,
                                              std::vector<int>& indices) {
  // Starting at the current size leaves entries the caller already has in verts unshifted.
  size_t lineStart = verts.size();
  const float size = static_cast<float>(fontSize);
  Walk(
      text,
      [&](int i, size_t, float x, float w, float top) {
        // With fontSize 16 and spacingY 4 the second line has its top at -20, so its glyphs reach
        // from -36 to -20.
        verts.emplace_back(x, top - size, 0);
        verts.emplace_back(x + w, top, 0);
        // The index is pushed once per position, so indices stays parallel to verts.
        indices.push_back(i);
        indices.push_back(i);
      },
      [](int, float, float) {},
      [&](float x) {
        if (verts.size() > lineStart) Align(verts, lineStart, x - static_cast<float>(spacingX));
        lineStart = verts.size();
      });
}

void TextLayout::PrintApproximateCharacterPositions(const std::u16string& text, std::vector<Vector3>& verts,
                                                    std::vector<int>& indices) {
  size_t lineStart = verts.size();
  const float half = static_cast<float>(fontSize) * 0.5f;
  Walk(
      text, [](int, size_t, float, float, float) {},
      [&](int i, float x, float top) {
        // Caret places sit at mid-height, which PrintCaretAndSelection widens by half the font
        // size up and down.
        verts.emplace_back(x, top - half, 0);
        indices.push_back(i);
      },
      [&](float x) {
        if (verts.size() > lineStart) Align(verts, lineStart, x - static_cast<float>(spacingX));
        lineStart = verts.size();
      });
}

void TextLayout::PrintCaretAndSelection(const std::u16string& text, int start, int end, std::vector<Vector3>* caret,
                                        std::vector<Vector3>* highlight) {
  std::vector<Vector3> places;
  std::vector<int> indices;
  PrintApproximateCharacterPositions(text, places, indices);
  if (places.empty()) places.emplace_back(0, -static_cast<float>(fontSize) * 0.5f, 0), indices.push_back(0);
  const float half = static_cast<float>(fontSize) * 0.5f;
  // The caret place of a text index: the last place at or before it.
  auto placeOf = [&](int index) {
    // Taking the last match puts the caret for a wrapped character at the start of its new line.
    // An index before every place gives the first one.
    size_t best = 0;
    for (size_t k = 0; k < indices.size(); ++k)
      if (indices[k] <= index) best = k;
    return best;
  };
  auto quad = [&](std::vector<Vector3>* out, float x0, float x1, float mid) {
    out->emplace_back(x0, mid - half, 0);
    out->emplace_back(x0, mid + half, 0);
    out->emplace_back(x1, mid + half, 0);
    out->emplace_back(x1, mid - half, 0);
  };
  if (caret) {
    const Vector3 p = places[placeOf(end)];
    // The caret is two units wide, centred on its place.
    quad(caret, p.x - 1, p.x + 1, p.y);
  }
  if (highlight && start != end) {
    // Ordering the two ends lets a selection made backwards highlight the same range.
    const size_t a = placeOf(std::min(start, end)), b = placeOf(std::max(start, end));
    size_t from = a;
    for (size_t k = a + 1; k <= b; ++k) {
      // A change of y means place k starts a new line, so the rectangle closes at k - 1, the end
      // of the old one.
      if (places[k].y != places[from].y) {
        quad(highlight, places[from].x, places[k - 1].x, places[from].y);
        from = k;
      }
    }
    // A selection that ends right at a line's start adds no empty rectangle there.
    if (places[b].x > places[from].x) quad(highlight, places[from].x, places[b].x, places[from].y);
  }
}

int TextLayout::CalculateOffsetToFit(const std::u16string& text) {
  if (text.empty() || rectWidth < 1) return 0;
  // One entry per code unit: tag units and second halves of surrogate pairs stay 0, so an index
  // here is also an index into the text.
  std::vector<float> sizes(text.size(), 0.0f);
  char32_t prev = 0;
  bool sub = false;
  for (size_t i = 0; i < text.size();) {
    if (encoding)
      if (size_t t = ParseTag(text, i, &sub)) {
        i += t;
        continue;
      }
    size_t len;
    const char32_t ch = At(text, i, &len);
    sizes[i] = GlyphWidth(ch, prev, Scale(sub)) + static_cast<float>(spacingX);
    prev = ch;
    i += len;
  }
  float remaining = static_cast<float>(rectWidth);
  int index = static_cast<int>(sizes.size());
  while (index > 0 && remaining > 0) remaining -= sizes[--index];
  // The loop takes characters from the end until the width is used up; the one that overshot is
  // skipped as well. Five glyphs of 10 in a width of 35 give 2, leaving three that take 30.
  if (remaining < 0) ++index;
  return index;
}

}  // namespace engine
