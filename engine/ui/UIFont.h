#pragma once
// The table font of the headless toolkit: every character advances by a fixed amount, scaled from
// the font's native size to the label's font size; single characters may have their own advance.
// Deterministic, so widths and printed sizes are exact numbers.
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Math.h"

namespace engine {

class UIFont {
 public:
  int size = 20;          // the native size the advances are given for
  float advance = 20.0f;  // advance of a character without an own entry, at the native size
  std::unordered_map<char32_t, float> advances;

  // Advance of one character at a font size.
  float Advance(char32_t ch, int fontSize) const;
  // Width of one line of UTF-8 text (no line breaks) at a font size, with spacingX between characters.
  float LineWidth(std::string_view utf8Line, int fontSize, int spacingX = 0) const;

  // The font labels use when they have none: an advance of the font size for every character.
  static const std::shared_ptr<const UIFont>& Default();
};

}  // namespace engine
