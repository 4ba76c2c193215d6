/*
 * Keeps a label's measured size in step with its text. The setters store a value and end in
 * ProcessText, which wraps the text, measures it and, in the two resizing modes, writes the
 * widget's width and height. The layout settings are static members of TextLayout, shared by every
 * label, so they are filled from this label before it measures or prints.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Utf16.h"
#include "engine/ui/TextTags.h"

namespace engine {

void UILabel::SetText(const std::string& value) {
  // Setting the same text does no work, so it won't pick up a changed public field such as
  // maxLineCount; MarkAsChanged does that.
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

std::string UILabel::processedText() const {
  const std::string wrapped = Utf16ToUtf8(wrappedText());
  return supportEncoding ? TextTags::Strip(wrapped) : wrapped;
}

bool UILabel::hasGeometry() const {
  // Wrapping moves characters to other lines but prints the same ones.
  return !(supportEncoding ? TextTags::Strip(text_) : text_).empty();
}

// A million stands for no limit: only ClampContent bounds the height, and only ResizeFreely leaves
// the width open. The layout gets a raw font pointer, which doesn't keep the font alive.
void UILabel::UpdateLayoutSettings() const {
  TextLayout::font = font ? font.get() : UIFont::Default().get();
  TextLayout::fontSize = fontSize_;
  TextLayout::fontScale = 1;
  TextLayout::spacingX = spacingX_;
  TextLayout::spacingY = spacingY_;
  TextLayout::encoding = supportEncoding;
  TextLayout::useSymbols = useSymbols;
  TextLayout::maxLines = maxLineCount;
  TextLayout::rectWidth = overflow_ == Overflow::ResizeFreely ? 1000000 : width;
  TextLayout::rectHeight = overflow_ == Overflow::ClampContent ? height : 1000000;
  TextLayout::alignment = alignment == TextLayout::Alignment::Automatic ? TextLayout::Alignment::Left : alignment;
  TextLayout::isMarkTheEndOfWord = mIsMarkTheEndOfWord;
}

std::u16string UILabel::wrappedText() const {
  const std::u16string text = Utf8ToUtf16(text_);
  // With no width bound and no line limit there is nothing to wrap. A line limit still has to go
  // through the layout.
  if (overflow_ == Overflow::ResizeFreely && maxLineCount == 0) return text;
  UpdateLayoutSettings();
  std::u16string wrapped;
  TextLayout::WrapText(text, wrapped);
  return wrapped;
}

void UILabel::SetBitmapFont(std::shared_ptr<const BitmapFont> value) {
  bitmapFont_ = value;
  font = std::move(value);
  ProcessText();
}

Vector2 UILabel::CalculatePrintedSize(const std::string& markup) const {
  UpdateLayoutSettings();
  return TextLayout::CalculatePrintedSize(Utf8ToUtf16(markup));
}

void UILabel::ProcessText() {
  const std::u16string wrapped = wrappedText();
  // Needed although wrappedText also does it: its early return leaves the settings of whichever
  // label used the layout last.
  UpdateLayoutSettings();
  printedSize_ = TextLayout::CalculatePrintedSize(wrapped);
  if (overflow_ == Overflow::ResizeFreely) {
    // Rounded up so the widget is never smaller than its text: a printed width of 40.2 gives 41.
    width = static_cast<int>(std::ceil(printedSize_.x));
    height = static_cast<int>(std::ceil(printedSize_.y));
  } else if (overflow_ == Overflow::ResizeHeight) {
    height = static_cast<int>(std::ceil(printedSize_.y));
  }
}

void UILabel::PrintCharacterPositions(const std::string& value, std::vector<Vector3>& verts,
                                      std::vector<int>& indices) const {
  // The indices count UTF-16 units of the converted text, not bytes of value.
  PrintCharacterPositions(Utf8ToUtf16(value), verts, indices, true);
}

void UILabel::PrintCharacterPositions(const std::u16string& value, std::vector<Vector3>& verts,
                                      std::vector<int>& indices, bool exact) const {
  UpdateLayoutSettings();
  if (exact)
    TextLayout::PrintExactCharacterPositions(value, verts, indices);
  else
    TextLayout::PrintApproximateCharacterPositions(value, verts, indices);
}

void UILabel::Start() {
  if (onStart) onStart(this);
}

}  // namespace engine
