#pragma once
// The table font of the headless toolkit: every character advances by a fixed amount, scaled from
// the font's native size to the label's font size; single characters may have their own advance.
// Deterministic, so widths and printed sizes are exact numbers.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Math.h"

namespace engine {

class UIFont {
 public:
  int size = 20;          // the native size the advances are given for
  float advance = 20.0f;  // advance of a character without an own entry, at the native size
  std::unordered_map<char32_t, float> advances;
  // Added to the advance of a character after another one (first, second), at the native size.
  std::map<std::pair<char32_t, char32_t>, float> kerning;
  // Symbols: a sequence of characters printed as one picture of its own advance (native size).
  struct Symbol {
    std::u16string sequence;
    float advance = 0;
  };
  std::vector<Symbol> symbols;

  // Kerning of ch after prev at a font size (0 without an entry).
  float Kerning(char32_t prev, char32_t ch, int fontSize) const;
  // The longest symbol whose sequence starts at text[pos]; null when none.
  const Symbol* MatchSymbol(const std::u16string& text, size_t pos) const;

  // Advance of one character at a font size.
  float Advance(char32_t ch, int fontSize) const;
  // Width of one line of UTF-8 text (no line breaks) at a font size, with spacingX between characters.
  float LineWidth(std::string_view utf8Line, int fontSize, int spacingX = 0) const;

  // The font labels use when they have none: an advance of the font size for every character.
  static const std::shared_ptr<const UIFont>& Default();
};

}  // namespace engine
