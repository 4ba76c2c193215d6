#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextTags.h"

namespace engine {

void UILabel::SetText(const std::string& value) {
  if (value == text_) return;
  text_ = value;
  ProcessText();
}

void UILabel::SetFontSize(int value) {
  fontSize_ = std::max(0, value);
  ProcessText();
}

void UILabel::SetOverflowMethod(Overflow value) {
  overflow_ = value;
  ProcessText();
}

void UILabel::SetSpacingX(int value) {
  spacingX_ = value;
  ProcessText();
}

void UILabel::SetSpacingY(int value) {
  spacingY_ = value;
  ProcessText();
}

std::string UILabel::processedText() const { return supportEncoding ? TextTags::Strip(text_) : text_; }

void UILabel::SetBitmapFont(std::shared_ptr<const BitmapFont> value) {
  bitmapFont_ = value;
  font = std::move(value);
  ProcessText();
}

Vector2 UILabel::CalculatePrintedSize(const std::string& markup) const {
  const std::string value = supportEncoding ? TextTags::Strip(markup) : markup;
  if (value.empty()) return {};
  const UIFont& f = font ? *font : *UIFont::Default();
  float widest = 0;
  int lines = 0;
  size_t start = 0;
  while (true) {
    size_t end = value.find('\n', start);
    std::string_view line(value.data() + start, (end == std::string::npos ? value.size() : end) - start);
    widest = std::max(widest, f.LineWidth(line, fontSize_, spacingX_));
    ++lines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  float h = static_cast<float>(lines * fontSize_ + (lines - 1) * spacingY_);
  return {widest, h};
}

void UILabel::ProcessText() {
  printedSize_ = CalculatePrintedSize(text_);
  if (overflow_ == Overflow::ResizeFreely) {
    width = static_cast<int>(std::ceil(printedSize_.x));
    height = static_cast<int>(std::ceil(printedSize_.y));
  } else if (overflow_ == Overflow::ResizeHeight) {
    height = static_cast<int>(std::ceil(printedSize_.y));
  }
}

void UILabel::PrintCharacterPositions(const std::string& value, std::vector<Vector3>& verts,
                                      std::vector<int>& indices) const {
  const UIFont& f = font ? *font : *UIFont::Default();
  float x = 0;
  int line = 0, index = 0;
  size_t i = 0;
  while (i < value.size()) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = c < 0x80 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len && i + k < value.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(value[i + k]) & 0x3F);
    i += len;
    if (cp == '\n') {
      x = 0;
      ++line;
      ++index;
      continue;
    }
    float y = -static_cast<float>(line * (fontSize_ + spacingY_));
    float adv = f.Advance(cp, fontSize_);
    verts.emplace_back(x, y, 0);
    verts.emplace_back(x + adv, y, 0);
    indices.push_back(index);
    indices.push_back(index);
    x += adv + static_cast<float>(spacingX_);
    index += cp >= 0x10000 ? 2 : 1;
  }
}

void UILabel::Start() {
  if (onStart) onStart(this);
}

}  // namespace engine
