#pragma once
// The toolkit's input field: a value edited through its label. Selecting it ("OnSelect" true, or
// isSelected) shows the value with a caret; typing inserts at the caret (replacing the selection),
// runs the validator and the change list; submitting runs the submit list with `current` set.
// Positions (caret, selection) are UTF-16 indices into the value. Subclasses override OnSelect,
// Insert and UpdateLabel. Tests type, select and submit through the public calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/scene/Color.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"

namespace engine {

class UIInput : public Component {
 public:
  enum class InputType { Standard, AutoCorrect, Password };
  // The character to insert instead of addedChar (0: refuse it).
  using OnValidate = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

  UIInput();

  // The field being submitted or changed (valid while its lists run).
  static inline Current<UIInput> current;
  // The selected field (none when none).
  static inline UIInput* selection = nullptr;
  // The first shown character of a scrolled single-line label, shared by all fields.
  static inline int mDrawStart = 0;
  // The input method's pending composition (the platform's composition string).
  static inline std::string compositionString;

  Ref<UILabel> label;
  InputType inputType = InputType::Standard;
  int characterLimit = 0;
  // Submitting when the selection is lost.
  bool submitOnUnselect = false;
  // On-screen keyboard: shown while selected when keyboardShown; hideInput hides the field's text.
  bool hideInput = false;
  bool keyboardShown = false;
  Color activeTextColor = Color::white();
  Color caretColor{1, 1, 1, 0.8f};
  Color selectionColor{1, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f};
  std::vector<EventDelegate> onSubmit;
  std::vector<EventDelegate> onChange;
  OnValidate onValidate;

  // The value; setting it moves the caret to the end and runs the change list when it changed.
  std::string value() const;
  void SetValue(const std::string& v);
  const std::u16string& value16() const { return mValue; }
  std::string defaultText() const { return mDefaultText; }
  void SetDefaultText(const std::string& t);
  bool isSelected() const { return selection == this; }
  void SetSelected(bool selected);
  int cursorPosition() const { return mSelectionEnd; }
  void SetCursorPosition(int pos);
  int selectionStart() const { return std::min(mSelectionStart, mSelectionEnd); }
  int selectionEnd() const { return std::max(mSelectionStart, mSelectionEnd); }
  void SetSelection(int start, int end);
  // The caret and highlight textures while shown (none otherwise), and the geometry the label
  // printed into them (four corners a rectangle).
  UITexture* caret() const { return mCaret.get(); }
  UITexture* highlight() const { return mHighlight.get(); }
  const std::vector<Vector3>& caretGeometry() const { return mCaretGeometry; }
  const std::vector<Vector3>& highlightGeometry() const { return mHighlightGeometry; }
  // Real time of the next caret blink.
  float nextBlink() const { return mNextBlink; }

  // Selection changes ("OnSelect" message).
  virtual void OnSelect(bool isSelected);
  // Inserts a text at the caret, replacing the selection (the validator sees each character).
  virtual void Insert(const std::string& text);
  // Shows the value (or the default text) in the label, with caret and selection.
  virtual void UpdateLabel();
  // Runs the submit list.
  void Submit();

  // Test API: select, type (as Insert), submit, deselect.
  void Type(const std::string& text) { Insert(text); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void Init();
  void OnSelectEvent();
  void OnDeselectEvent();
  void Cleanup();
  std::u16string GetLeftText() const;
  std::u16string GetRightText() const;

  std::u16string mValue;
  std::string mDefaultText;
  Color mDefaultColor = Color::white();
  bool mDoInit = true;
  int mSelectionStart = 0;
  int mSelectionEnd = 0;
  TextLayout::Alignment mAlignment = TextLayout::Alignment::Left;
  Ref<UITexture> mCaret;
  Ref<UITexture> mHighlight;
  std::vector<Vector3> mCaretGeometry, mHighlightGeometry;
  float mNextBlink = 0;
  float mLastAlpha = 0;
  static std::shared_ptr<Texture> WhiteTexture();
};

}  // namespace engine
