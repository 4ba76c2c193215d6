// The toolkit's text layout (printed characters, wrapping under the word switches, sub and
// superscript, symbols, printed positions) and its input field (typing, validation, selection,
// submit on deselect, password, caret and highlight).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Utf16.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class TextLayoutTest : public EngineTest {
 protected:
  void TearDown() override {
    TextLayout::isIgnoreMarkTheEndOfWord = false;
    TextLayout::isMarkTheEndOfWord = false;
    UIInput::selection = nullptr;
    UIInput::compositionString.clear();
    EngineTest::TearDown();
  }
  // A label of a font whose characters advance 10 at size 10 ("i" 5, "W" 25).
  UILabel* Label(int width, int fontSize = 10) {
    auto font = std::make_shared<UIFont>();
    font->size = 10;
    font->advance = 10;
    font->advances[U'i'] = 5;
    font->advances[U'W'] = 25;
    font_ = font;
    auto* l = GameObject::Create("label")->AddComponent<UILabel>();
    l->font = font;
    l->width = width;
    l->height = 200;
    l->SetFontSize(fontSize);
    return l;
  }
  std::shared_ptr<UIFont> font_;
};

TEST_F(TextLayoutTest, PrintedCharactersDropTagsAndSymbolsAndStopAtWhatFitsNoLine) {
  UILabel* l = Label(100);
  font_->symbols.push_back({u":)", 10});
  struct Case {
    const char* text;
    int width;
    bool symbols;
    const char* real;
  };
  const Case cases[] = {
      {"[ff0000]ab[-]c", 100, false, "abc"},
      {"a[sub]b[/sub]\nc", 100, false, "ab\nc"},
      {"W", 20, false, ""},                      // the first character is wider than the region
      {"aaW", 20, false, "aa"},                  // "W" fits on no line: the result so far
      {"a:)b", 100, true, "ab"},                 // a symbol prints, but is no character
      {"a:)b", 100, false, "a:)b"},
      {"", 100, false, ""},
      {"中😀x", 100, false, "中😀x"},            // a pair of surrogates is one glyph of two units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    l->width = c.width;
    l->useSymbols = c.symbols;
    l->UpdateLayoutSettings();
    EXPECT_EQ(TextLayout::GetRealLengthText(std::string(c.text)), c.real);
  }
}

TEST_F(TextLayoutTest, WrappingEndsWordsAtSpacesOnlyUnderTheSwitches) {
  struct Case {
    const char* text;
    int width;
    bool labelSwitch, ignoreSwitch;
    const char* wrapped;
  };
  const Case cases[] = {
      // Neither switch: a line breaks at the first character that does not fit.
      {"hello world", 80, false, false, "hello wo\nrld"},
      // The label's switch: the unfinished word moves to the next line, after "hello" and its space.
      {"hello world", 80, true, false, "hello\nworld"},
      {"hello world", 80, false, true, "hello\nworld"},
      // A character at or above U+3000 switches to breaking anywhere, unless the process-wide switch.
      {"中 hello world", 60, true, false, "中 hell\no worl\nd"},
      {"中 hello world", 60, false, true, "中\nhello\nworld"},
      {"ab\ncd", 80, false, false, "ab\ncd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(c.labelSwitch ? " label" : "") + (c.ignoreSwitch ? " ignore" : ""));
    UILabel* l = Label(c.width);
    l->mIsMarkTheEndOfWord = c.labelSwitch;
    TextLayout::isIgnoreMarkTheEndOfWord = c.ignoreSwitch;
    l->SetText(c.text);
    EXPECT_EQ(Utf16ToUtf8(l->wrappedText()), c.wrapped);
    EXPECT_EQ(TextLayout::isMarkTheEndOfWord, c.labelSwitch) << "the label hands its switch over";
  }
}

TEST_F(TextLayoutTest, SubAndSuperscriptPrintAtThreeQuartersAndPositionsFollowTheLines) {
  UILabel* l = Label(1000, 20);  // "a" 20 wide
  EXPECT_EQ(l->CalculatePrintedSize("aa"), Vector2(40, 20));
  EXPECT_EQ(l->CalculatePrintedSize("a[sub]aa[/sub]a"), Vector2(70, 20));
  EXPECT_EQ(l->CalculatePrintedSize("[sup]a[/sup]\na"), Vector2(20, 40));
  std::vector<Vector3> verts;
  std::vector<int> indices;
  l->PrintCharacterPositions(std::u16string(u"a[sub]b[/sub]\nc"), verts, indices, true);
  ASSERT_EQ(verts.size(), 6u);
  EXPECT_EQ(verts[2], Vector3(20, -20, 0));  // b's bottom left
  EXPECT_EQ(verts[3], Vector3(35, 0, 0));    // b is 15 wide
  EXPECT_EQ(verts[4], Vector3(0, -40, 0));   // c on the second line
  EXPECT_EQ(indices, (std::vector<int>{0, 0, 6, 6, 14, 14}));
  // Approximate: one caret place a character, at the middle of its line, and one after the last.
  verts.clear();
  indices.clear();
  l->PrintCharacterPositions(std::u16string(u"ab"), verts, indices, false);
  EXPECT_EQ(verts, (std::vector<Vector3>{{0, -10, 0}, {20, -10, 0}, {40, -10, 0}}));
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));

  // A bitmap font's symbols print as one picture while the label shows symbols.
  auto symbols = BitmapFont::FromJson(nlohmann::json::parse(R"J({"name": "Sym", "size": 10, "advance": 10,
                                                                "symbols": {":)": 30}})J"));
  EXPECT_EQ(BitmapFont::FromJson(symbols->ToJson())->symbols.size(), 1u);
  l->SetBitmapFont(symbols);
  EXPECT_EQ(l->CalculatePrintedSize("a:)"), Vector2(60, 20));
  l->useSymbols = true;
  EXPECT_EQ(l->CalculatePrintedSize("a:)"), Vector2(80, 20));
}

TEST_F(TextLayoutTest, InputFieldTypesValidatesSubmitsAndDrawsItsCaret) {
  UILabel* l = Label(200);
  l->SetText("Say something");
  GameObject* go = l->gameObject();
  auto* input = go->AddComponent<UIInput>();
  input->label = l;
  input->submitOnUnselect = true;
  Application::RunFrame();
  EXPECT_EQ(input->defaultText(), "Say something");

  int changes = 0, submits = 0;
  std::string submitted;
  EventDelegate::Add(input->onChange, [&] { ++changes; });
  EventDelegate::Add(input->onSubmit, [&] {
    ++submits;
    submitted = UIInput::current->value();
  });
  input->onValidate = [](const std::u16string&, int, char16_t c) -> char16_t { return c == u'#' ? 0 : c; };

  input->SetSelected(true);
  EXPECT_TRUE(input->isSelected());
  EXPECT_EQ(l->text(), "") << "selected and empty: no default text";
  input->Type("ab#c");
  EXPECT_EQ(input->value(), "abc");
  EXPECT_EQ(input->cursorPosition(), 3);
  ASSERT_NE(input->caret(), nullptr);
  EXPECT_EQ(input->caret()->gameObject()->name, "Input Caret");
  EXPECT_EQ(input->caretGeometry().size(), 4u);
  EXPECT_EQ(input->caretGeometry()[0].x, 29) << "the caret stands after abc";
  EXPECT_EQ(input->highlight(), nullptr) << "no selection: no highlight";

  input->SetSelection(0, 2);
  ASSERT_NE(input->highlight(), nullptr);
  EXPECT_EQ(input->highlight()->gameObject()->name, "Input Highlight");
  EXPECT_EQ(input->highlightGeometry()[0].x, 0);
  EXPECT_EQ(input->highlightGeometry()[2].x, 20);
  input->Type("Z");  // replaces the selection
  EXPECT_EQ(input->value(), "Zc");
  EXPECT_EQ(changes, 2);

  // The caret blinks every half second of real time.
  const float due = input->nextBlink();
  EXPECT_GT(due, 0);
  const bool shown = input->caret()->enabled();
  for (int i = 0; i < 20; ++i) Application::RunFrame();
  EXPECT_NE(input->caret()->enabled(), shown);

  // A pending composition shows at the caret while selected.
  UIInput::compositionString = "x";
  input->UpdateLabel();
  EXPECT_EQ(l->text(), "Zxc");
  UIInput::compositionString.clear();

  input->SetSelected(false);
  EXPECT_FALSE(input->isSelected());
  EXPECT_EQ(submits, 1) << "submits when it loses the selection";
  EXPECT_EQ(submitted, "Zc");
  EXPECT_EQ(input->caret(), nullptr) << "deselected: caret cleaned up";

  input->inputType = UIInput::InputType::Password;
  input->UpdateLabel();
  EXPECT_EQ(l->text(), "**");
  input->SetValue("");
  EXPECT_EQ(l->text(), "Say something");
  EXPECT_EQ(changes, 3);
}

}  // namespace
