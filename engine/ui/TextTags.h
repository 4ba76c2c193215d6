#pragma once
// The label's markup: "[rrggbb]" and "[rrggbbaa]" start a colour, "[aa]" an alpha, "[-]" returns
// to the colour before; "[b]" "[i]" "[u]" "[s]" "[c]" "[sub]" "[sup]" "[url=...]" and their closings
// "[/b]" ... "[/url]" are style tags. Tags are not printed; a bracket that starts no tag is text.
#include <string>
#include <vector>

#include "engine/scene/Color.h"

namespace engine {

struct TextRun {
  std::string text;
  Color color;
};

class TextTags {
 public:
  // The text with every tag removed.
  static std::string Strip(const std::string& text);
  // The printed runs with their colours, starting from `base`; neighbouring runs of one colour
  // are merged, empty runs dropped.
  static std::vector<TextRun> Parse(const std::string& text, Color base);
  // The length of the tag starting at text[pos] ('['), 0 when none starts there; a colour or
  // alpha tag sets *color (relative to *color for an alpha), "[-]" sets *pop.
  static size_t ParseTag(const std::string& text, size_t pos, Color* color, bool* pop);
};

}  // namespace engine
