/*
 * Extends the toolkit's input field for text with links. Insert steers the caret out of a link
 * before the base class inserts, and UpdateLabel turns on rich-text encoding before the base
 * draws. SearchUrlEncode swaps links for their visible text and records each pair in
 * encodeUrlInfos, which ReturnUrlEncode needs to put them back.
 */
#include "ui/text/UIEncodeInput.h"

#include <algorithm>

#include "engine/runtime/Regex.h"
#include "engine/runtime/Utf16.h"
#include "ui/text/ChatUtil.h"

void UIEncodeInput::OnSelect(bool isSelected) {
  if (isSelected)
    OnSelectEvent();
  else
    OnDeselectEvent();
}

void UIEncodeInput::Insert(const std::string& text) {
  const std::u16string left = GetLeftText(), right = GetRightText();
  const auto openL = ChatUtil::regUrl->FindAll(left), closeL = ChatUtil::regUrlEnd->FindAll(left);
  const auto openR = ChatUtil::regUrl->FindAll(right), closeR = ChatUtil::regUrlEnd->FindAll(right);
  // More opening than closing tags on the left, and the reverse on the right, mean the caret is
  // inside a link. In "[url=x]ab[/url]c" with the caret at 8, the closing tag ends at 8 + 1 + 6 =
  // 15, just before "c".
  if (openL.size() > closeL.size() && !closeR.empty() && openR.size() < closeR.size()) {
    const int rightStart = selectionEnd();
    const int afterClose = rightStart + closeR.front().index + closeR.front().length;
    const int n = static_cast<int>(mValue.size());
    if (mSelectionStart == mSelectionEnd) {
      mSelectionStart = mSelectionEnd = std::min(afterClose, n);
    } else {
      mSelectionStart = openL.back().index;
      mSelectionEnd = std::min(afterClose + 1, n);
    }
  }
  engine::UIInput::Insert(text);
}

void UIEncodeInput::UpdateLabel() {
  if (engine::UILabel* l = label.get()) l->supportEncoding = true;
  engine::UIInput::UpdateLabel();
}

void UIEncodeInput::SearchUrlEncode() {
  encodeUrlInfos.clear();
  std::u16string value = mValue;
  const engine::Regex all(strUrlAll);
  for (const auto& m : all.FindAll(value)) {
    const std::u16string whole = value.substr(m.index, m.length);
    encodeUrlInfos.push_back(std::make_shared<EncodeUrlInfo>(
        EncodeUrlInfo{engine::Utf16ToUtf8(whole), engine::Utf16ToUtf8(ChatUtil::ReplaceAllRichTag(whole))}));
  }
  for (const auto& info : encodeUrlInfos) {
    const EncodeUrlInfo& e = *info;
    const std::u16string from = engine::Utf8ToUtf16(e.realText), to = engine::Utf8ToUtf16(e.relaceText);
    // The search resumes behind the inserted text, so a replacement is never scanned again.
    for (size_t at = value.find(from); at != std::u16string::npos; at = value.find(from, at + to.size()))
      value.replace(at, from.size(), to);
  }
  mValue = value;
  // Collapsing shortens the value, so selection ends beyond the new length are pulled back to it.
  mSelectionStart = std::min<int>(mSelectionStart, static_cast<int>(mValue.size()));
  mSelectionEnd = std::min<int>(mSelectionEnd, static_cast<int>(mValue.size()));
  UpdateLabel();
}

void UIEncodeInput::ReturnUrlEncode() {
  std::u16string value = mValue;
  for (const auto& info : encodeUrlInfos) {
    const EncodeUrlInfo& e = *info;
    const std::u16string shown = engine::Utf8ToUtf16(e.relaceText), real = engine::Utf8ToUtf16(e.realText);
    // An empty text is found at every position, so without this skip the loop below would insert
    // the link forever.
    if (shown.empty()) continue;
    for (size_t at = value.find(shown); at != std::u16string::npos; at = value.find(shown, at + real.size()))
      value.replace(at, shown.size(), real);
  }
  mValue = value;
  UpdateLabel();
}
