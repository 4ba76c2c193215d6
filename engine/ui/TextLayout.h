#pragma once
// The toolkit's text layout: static settings that a label hands over before it prints or
// measures (UILabel::UpdateLayoutSettings), and the layout over them. Texts are UTF-16; every
// position is a code-unit index (a character outside the Basic Multilingual Plane is one glyph of
// two units). Lines stand at y = -line x (font size + spacingY); a glyph prints two positions,
// its bottom left at 2k and its top right at 2k+1. "[sub]" and "[sup]" print at scale 0.75.
#include <string>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/ui/UIFont.h"

namespace engine {

class TextLayout {
 public:
  enum class Alignment { Automatic, Left, Center, Right };

  // Process-wide: spaces always end words and no character switches a text to wrapping at any
  // character.
  static inline bool isIgnoreMarkTheEndOfWord = false;
  // Spaces end words for the label being laid out (its mIsMarkTheEndOfWord).
  static inline bool isMarkTheEndOfWord = false;

  // ---- The settings of the label laid out last.
  static inline const UIFont* font = nullptr;  // null: UIFont::Default()
  static inline int fontSize = 16;
  static inline float fontScale = 1;
  static inline int rectWidth = 1000000;
  static inline int rectHeight = 1000000;
  static inline int maxLines = 0;  // 0: any number
  static inline bool encoding = true;
  static inline bool useSymbols = false;
  static inline int spacingX = 0;
  static inline int spacingY = 0;
  static inline Alignment alignment = Alignment::Left;

  static float lineHeight() { return static_cast<float>(fontSize + spacingY); }
  // Forgets the font (the toolkit's "clear current fonts").
  static void ClearFonts() { font = nullptr; }

  // Width of a glyph after the previous one (0: none) at a scale of the font size.
  static float GlyphWidth(char32_t ch, char32_t prev, float scale = 1);
  // The length of the tag starting at text[pos], 0 when none; *sub follows [sub]/[sup].
  static size_t ParseTag(const std::u16string& text, size_t pos, bool* sub = nullptr);

  // The characters a label would print: without tags and symbols, line breaks kept, no breaks
  // added; it stops at the first character that fits on no line.
  static std::u16string GetRealLengthText(const std::u16string& text);
  static std::string GetRealLengthText(const std::string& text);
  // The size of a text without wrapping: the widest line by the line count.
  static Vector2 CalculatePrintedSize(const std::u16string& text);
  // Wraps a text into the region (rectWidth x rectHeight, maxLines). False when it did not fit.
  static bool WrapText(const std::u16string& text, std::u16string& finalText, bool keepCharCount = false);
  // Printed positions of a (wrapped) text: exact (two a glyph, see above) or approximate (the
  // caret places: one a character at the line's middle, and one after the last).
  static void PrintExactCharacterPositions(const std::u16string& text, std::vector<Vector3>& verts,
                                           std::vector<int>& indices);
  static void PrintApproximateCharacterPositions(const std::u16string& text, std::vector<Vector3>& verts,
                                                 std::vector<int>& indices);
  // The caret at `end` (a rectangle of four corners) and the selection from `start` to `end` (a
  // rectangle a line); either list may be null.
  static void PrintCaretAndSelection(const std::u16string& text, int start, int end, std::vector<Vector3>* caret,
                                     std::vector<Vector3>* highlight);
  // How many leading characters must be skipped for the rest of a one-line text to fit the width.
  static int CalculateOffsetToFit(const std::u16string& text);
};

}  // namespace engine
