/*
 * Edits a UTF-16 string and shows it through a label. Changes by SetValue, Insert or selection end
 * in UpdateLabel, which picks the visible part of the text, then builds or removes the caret and
 * highlight textures. Init must save the label's own text, colour and alignment before UpdateLabel
 * overwrites them, so the entry points run it first. Callback lists run with `current` set to this
 * input, and Update only blinks the caret.
 */
#include "engine/ui/UIInput.h"

#include <algorithm>
#include <any>

#include "engine/runtime/Time.h"
#include "engine/runtime/Utf16.h"

namespace engine {

UIInput::UIInput() {
  static const MessageTable messages{
      {"OnSelect",
       [](Component* c, const std::any& a) {
         // A missing payload, or one that is not a bool, counts as deselection.
         const bool* v = std::any_cast<bool>(&a);
         static_cast<UIInput*>(c)->OnSelect(v && *v);
       }},
  };
  UseMessages(messages);
}

namespace {
// The 2 x 2 white texture of carets and highlights.
class WhitePixels : public Texture {
 public:
  int width() const override { return 2; }
  int height() const override { return 2; }
};
}  // namespace

std::shared_ptr<Texture> UIInput::WhiteTexture() {
  static const std::shared_ptr<Texture> white = std::make_shared<WhitePixels>();
  return white;
}

void UIInput::Init() {
  // Without a label the flag stays set, so a later call can still save the defaults.
  if (!mDoInit || !label) return;
  mDoInit = false;
  mDefaultText = label->text();
  mDefaultColor = label->color;
  mAlignment = label->alignment;
}

void UIInput::Start() {
  if (!label) label = Ref<UILabel>(GetComponentInChildren<UILabel>(true));
  Init();
  if (label && !mValue.empty()) UpdateLabel();
}

std::string UIInput::value() const { return Utf16ToUtf8(mValue); }

void UIInput::SetValue(const std::string& v) {
  if (mDoInit) Init();
  mDrawStart = 0;
  const std::u16string next = Utf8ToUtf16(v);
  // An equal value fires no `onChange`, though the view has already been scrolled back to the
  // start.
  if (next == mValue) return;
  mValue = next;
  // While selected the caret jumps to the end; otherwise it keeps its place, cut to the new
  // length.
  if (isSelected()) mSelectionStart = mSelectionEnd = static_cast<int>(mValue.size());
  else mSelectionStart = mSelectionEnd = std::min(mSelectionEnd, static_cast<int>(mValue.size()));
  UpdateLabel();
  CurrentScope<UIInput> scope(current, this);
  EventDelegate::Execute(onChange);
}

void UIInput::SetDefaultText(const std::string& t) {
  if (mDoInit) Init();
  mDefaultText = t;
  UpdateLabel();
}

void UIInput::SetSelected(bool selected) {
  if (selected == isSelected()) return;
  // Sent as a message, so the object's other components hear of the change too; OnSelect does the
  // work here.
  if (GameObject* go = gameObject()) go->SendMessage("OnSelect", std::any(selected));
}

void UIInput::SetCursorPosition(int pos) { SetSelection(pos, pos); }

void UIInput::SetSelection(int start, int end) {
  // Positions count UTF-16 units, so a character outside the basic plane takes two.
  const int n = static_cast<int>(mValue.size());
  mSelectionStart = std::clamp(start, 0, n);
  mSelectionEnd = std::clamp(end, 0, n);
  UpdateLabel();
}

void UIInput::OnSelect(bool isSelected) {
  if (isSelected)
    OnSelectEvent();
  else
    OnDeselectEvent();
}

void UIInput::OnSelectEvent() {
  selection = this;
  if (mDoInit) Init();
  if (label) label->color = activeTextColor;
  mSelectionStart = mSelectionEnd = static_cast<int>(mValue.size());
  UpdateLabel();
}

void UIInput::OnDeselectEvent() {
  if (mDoInit) Init();
  if (selection == this) selection = nullptr;
  if (label) label->color = mValue.empty() ? mDefaultColor : activeTextColor;
  compositionString.clear();
  UpdateLabel();
  if (submitOnUnselect) Submit();
}

std::u16string UIInput::GetLeftText() const { return mValue.substr(0, std::min<size_t>(selectionStart(), mValue.size())); }
std::u16string UIInput::GetRightText() const {
  const size_t end = std::min<size_t>(selectionEnd(), mValue.size());
  return mValue.substr(end);
}

void UIInput::Insert(const std::string& text) {
  const std::u16string add = Utf8ToUtf16(text);
  // The selected text is in neither half, so it is replaced: "hello" with 1 to 3 selected and "X"
  // inserted gives "h" + "X" + "lo", caret at 2.
  std::u16string left = GetLeftText();
  const std::u16string right = GetRightText();
  for (char16_t c : add) {
    if (c == u'\b') {
      if (!left.empty()) left.pop_back();
      continue;
    }
    // The limit counts both halves. Reaching it ends the loop, so the rest of the inserted text is
    // dropped, backspaces included.
    if (characterLimit > 0 && static_cast<int>(left.size() + right.size()) >= characterLimit) break;
    // The validator may swap the character, or return 0 to reject it.
    if (onValidate) c = onValidate(left, static_cast<int>(left.size()), c);
    if (c != 0) left += c;
  }
  // Taken before the right half is added back, so the caret sits just after the insertion.
  mSelectionStart = mSelectionEnd = static_cast<int>(left.size());
  std::u16string out = left;
  for (char16_t c : right) {
    // The right half is validated again because the text before it has changed; it may lose
    // characters here.
    if (onValidate) c = onValidate(out, static_cast<int>(out.size()), c);
    if (c != 0) out += c;
  }
  mValue = out;
  UpdateLabel();
  CurrentScope<UIInput> scope(current, this);
  // Runs even when the value ends up the same, unlike in SetValue.
  EventDelegate::Execute(onChange);
}

void UIInput::Submit() {
  CurrentScope<UIInput> scope(current, this);
  EventDelegate::Execute(onSubmit);
}

void UIInput::Cleanup() {
  if (UITexture* t = mCaret.get()) DestroyImmediate(t->gameObject());
  if (UITexture* t = mHighlight.get()) DestroyImmediate(t->gameObject());
  mCaret.reset();
  mHighlight.reset();
  mCaretGeometry.clear();
  mHighlightGeometry.clear();
}

void UIInput::UpdateLabel() {
  UILabel* lab = label.get();
  if (!lab) return;
  if (mDoInit) Init();
  const bool selected = isSelected();
  std::u16string processed;
  if (mValue.empty() && compositionString.empty()) {
    processed = selected ? u"" : Utf8ToUtf16(mDefaultText);
    lab->color = selected ? activeTextColor : mDefaultColor;
    lab->alignment = mAlignment;
    mDrawStart = 0;
  } else {
    std::u16string shown;
    if (inputType == InputType::Password) {
      const UIFont* f = lab->bitmapFont() ? lab->bitmapFont().get() : nullptr;
      const char16_t star = !f || f->advances.count(U'*') || f->advance > 0 ? u'*' : u'x';
      // One mask character for each UTF-16 unit, so caret positions in `mValue` also hold in the
      // masked text.
      shown.assign(mValue.size(), star);
    } else {
      shown = mValue;
    }
    const int caretAt = std::min(mSelectionEnd, static_cast<int>(shown.size()));
    // Text still being composed is shown at the caret but does not enter `mValue`.
    if (selected && !compositionString.empty()) shown.insert(caretAt, Utf8ToUtf16(compositionString));
    if (selected && !lab->multiLine() && lab->overflowMethod() == UILabel::Overflow::ClampContent) {
      // The offset calculation gets only the text, so the label's font and size must be set in the
      // shared layout first.
      lab->UpdateLayoutSettings();
      const int offset = TextLayout::CalculateOffsetToFit(shown);
      // Scrolls a single clamped line. An offset of 0 means everything fits. A caret left of the
      // view pulls the start back to it: start 5, caret 3 gives 3. A start beyond the needed
      // offset, as after deletions, drops to that offset. Otherwise the start moves right only if
      // the text up to the caret would not fit.
      if (offset == 0) {
        mDrawStart = 0;
        lab->alignment = mAlignment;
      } else if (caretAt < mDrawStart) {
        mDrawStart = caretAt;
        lab->alignment = TextLayout::Alignment::Left;
      } else if (offset < mDrawStart) {
        mDrawStart = offset;
        lab->alignment = TextLayout::Alignment::Left;
      } else {
        lab->UpdateLayoutSettings();
        const int fit = TextLayout::CalculateOffsetToFit(shown.substr(0, caretAt));
        if (fit > mDrawStart) {
          mDrawStart = fit;
          lab->alignment = TextLayout::Alignment::Right;
        }
      }
      processed = shown.substr(std::min<size_t>(mDrawStart, shown.size()));
    } else {
      mDrawStart = 0;
      lab->alignment = mAlignment;
      processed = shown;
    }
  }
  lab->SetText(Utf16ToUtf8(processed));
  // With the keyboard up and its input not hidden, no caret or highlight is drawn here.
  if (!selected || (keyboardShown && !hideInput)) {
    Cleanup();
    return;
  }
  // The label's text begins at `mDrawStart`, so caret 8 with a start of 5 is drawn at 3.
  const int start = selectionStart() - mDrawStart, end = selectionEnd() - mDrawStart;
  auto child = [&](const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(lab->transform(), false);
    go->layer = lab->gameObject()->layer;
    auto* t = go->AddComponent<UITexture>();
    t->mainTexture = WhiteTexture();
    t->pivot = lab->pivot;
    t->width = lab->width;
    t->height = lab->height;
    // One above the label, so caret and highlight draw over the text.
    t->depth = lab->depth + 1;
    t->SetAnchor(lab->transform());
    return Ref<UITexture>(t);
  };
  if (start != end && !mHighlight) mHighlight = child("Input Highlight");
  if (!mCaret) mCaret = child("Input Caret");
  mCaret->color = caretColor;
  mCaretGeometry.clear();
  mHighlightGeometry.clear();
  lab->UpdateLayoutSettings();
  TextLayout::PrintCaretAndSelection(Utf8ToUtf16(lab->text()), start, end, &mCaretGeometry,
                                     start != end ? &mHighlightGeometry : nullptr);
  if (UITexture* h = mHighlight.get()) {
    h->color = selectionColor;
    // An empty selection leaves this geometry empty, which hides an existing highlight without
    // destroying it.
    h->SetEnabled(!mHighlightGeometry.empty());
  }
  // Each refresh restarts the half-second wait.
  mNextBlink = Time::realtimeSinceStartup() + 0.5f;
  mLastAlpha = lab->alpha();
}

void UIInput::Update() {
  if (!isSelected()) return;
  if (UITexture* c = mCaret.get(); c && mNextBlink < Time::realtimeSinceStartup()) {
    mNextBlink = Time::realtimeSinceStartup() + 0.5f;
    c->SetEnabled(!c->enabled());
  }
}

void UIInput::OnDestroy() {
  // Both statics outlive the input and would otherwise keep pointing at a destroyed object.
  if (selection == this) selection = nullptr;
  current.Forget(this);
}

}  // namespace engine
