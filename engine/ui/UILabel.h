#pragma once
// The toolkit's label: a widget that shows a text in a table font (UIFont.h). Lines are split at
// "\n"; the printed size is the widest line by the line count times the font size, plus spacingY
// between lines. With overflow ResizeFreely the widget takes the printed size (rounded up), with
// ResizeHeight only its height; otherwise the size stays as set.
// The label carries a text key, `mMulLanguage`; the system sets `onStart`, which every label calls
// when it starts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/BitmapFont.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UILabel : public UIWidget {
 public:
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

  // The text key of the label's text (empty: none).
  std::string mMulLanguage;
  std::shared_ptr<const UIFont> font;  // null: UIFont::Default()
  // Markup (TextTags.h) in the text is read, not printed.
  bool supportEncoding = true;
  // The text's effect: none, a shadow or an outline (kept as data; nothing is drawn).
  enum class Effect { None, Shadow, Outline };
  Effect effectStyle = Effect::None;

  // Spaces end words when this label wraps (handed to TextLayout::isMarkTheEndOfWord).
  bool mIsMarkTheEndOfWord = false;
  // The font's symbols are printed.
  bool useSymbols = false;
  // Lines at most (0: any number); one line is not multi-line.
  int maxLineCount = 0;
  bool multiLine() const { return maxLineCount != 1; }
  TextLayout::Alignment alignment = TextLayout::Alignment::Automatic;

  // Hands the label's settings to the text layout: font, size, spacing, encoding, symbols, the
  // region (its width unless it resizes freely; its height when it clamps its content), lines and
  // the word switch.
  void UpdateLayoutSettings() const;
  // Wraps the text again under the current settings (after a change of size or switches).
  void MarkAsChanged() { ProcessText(); }
  // The text as wrapped into the label, with its tags (UTF-16).
  std::u16string wrappedText() const;

  // Called from every label's Start (set by the system).
  static inline std::function<void(UILabel*)> onStart;

  const std::string& text() const { return text_; }
  void SetText(const std::string& value);
  // The text as printed: wrapped, without its tags when supportEncoding.
  std::string processedText() const;
  // The bitmap font set last (none when another font or none was set).
  const std::shared_ptr<const BitmapFont>& bitmapFont() const { return bitmapFont_; }
  void SetBitmapFont(std::shared_ptr<const BitmapFont> value);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int value);
  Overflow overflowMethod() const { return overflow_; }
  void SetOverflowMethod(Overflow value);
  int spacingX() const { return spacingX_; }
  void SetSpacingX(int value);
  int spacingY() const { return spacingY_; }
  void SetSpacingY(int value);

  // The size the current text takes.
  Vector2 printedSize() const { return printedSize_; }
  // The size any text would take with this label's settings.
  Vector2 CalculatePrintedSize(const std::string& value) const;

  void Start() override;

  bool hasGeometry() const override;
  const void* batchKey() const override { return font ? static_cast<const void*>(font.get()) : UIFont::Default().get(); }
  // A label is valid once it has a font.
  bool isValid() const { return font != nullptr; }
  // The printed positions of a text's characters in the label's settings (TextLayout.h): two per
  // glyph (bottom left at 2k, top right at 2k+1) on line y = -line x (font size + spacingY), and
  // for each the character's index in the text (UTF-16 units). Line breaks print nothing.
  void PrintCharacterPositions(const std::string& value, std::vector<Vector3>& verts, std::vector<int>& indices) const;
  void PrintCharacterPositions(const std::u16string& value, std::vector<Vector3>& verts, std::vector<int>& indices,
                               bool exact = true) const;

 private:
  void ProcessText();
  std::shared_ptr<const BitmapFont> bitmapFont_;
  std::string text_;
  int fontSize_ = 16;
  int spacingX_ = 0;
  int spacingY_ = 0;
  Overflow overflow_ = Overflow::ShrinkContent;
  Vector2 printedSize_;
};

}  // namespace engine
