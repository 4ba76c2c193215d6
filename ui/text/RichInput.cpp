/*
 * Swaps an input field's content between its stored form and what the player sees. Selecting the
 * field puts back the text from before the placement, removes the faces and collapses links;
 * submitting, which also happens on leaving the field, expands the links again. convert filters
 * the value, lets ChatUtil reserve room and puts pooled faces over the label. faceInfo holds the
 * text from before the placement and is dropped with the faces, so it must be read before
 * removeAllFace runs.
 */
#include "ui/text/RichInput.h"

#include <algorithm>

#include "engine/runtime/Utf16.h"
#include "engine/ui/UIEventListener.h"
#include "ui/ZulnExpand.h"
#include "ui/text/FaceSprite.h"
#include "ui/text/StringFilterLogic.h"

void RichInput::Awake() {
  if (!labInput) labInput = engine::Ref<engine::UIInput>(GetComponent<engine::UIInput>());
}

engine::UILabel* RichInput::Label() const {
  engine::UIInput* in = labInput.get();
  return in ? in->label.get() : nullptr;
}

void RichInput::Start() {
  engine::UIInput* in = labInput.get();
  if (!in) return;
  in->submitOnUnselect = true;
  // The delegates hold a handle instead of this, so a call after the component is gone does
  // nothing.
  engine::Ref<RichInput> self(this);
  engine::EventDelegate::Add(in->onSubmit, [self] {
    if (RichInput* r = self.get()) r->onInputSubmit();
  });
  engine::EventDelegate::Add(in->onChange, [self] {
    if (RichInput* r = self.get()) r->onInputChange();
  });
  engine::UIEventListener::Get(in->gameObject())
      ->onSelect.Add(this, [this](engine::GameObject* go, bool selected) { onInputSelected(go, selected); });
}

void RichInput::OnDestroy() { face_show.clear(); }

void RichInput::onInputSelected(engine::GameObject*, bool selected) {
  if (!selected) return;
  engine::UIInput* in = labInput.get();
  engine::UILabel* l = Label();
  if (!in || !l) return;
  l->supportEncoding = true;
  // The default text counts as empty input. The real text is read before SetValue, whose change
  // event ends in removeAllFace and drops faceInfo.
  const std::string value = l->text() == in->defaultText() ? std::string() : realText();
  in->SetValue(value);
  removeAllFace();
  SearchUrlEncode();
}

void RichInput::onInputChange() { removeAllFace(); }

void RichInput::onInputSubmit() {
  if (engine::UILabel* l = Label()) l->supportEncoding = true;
  ReturnUrlEncode();
}

void RichInput::SearchUrlEncode() {
  engine::UIInput* in = labInput.get();
  if (!in) return;
  encodeUrlInfos.clear();
  std::u16string value = in->value16();
  // Links are collected in text order before any replacement, while the match positions still
  // hold. "[url=1]A[/url]" is kept with "A"; a link written twice gets two entries, which
  // ReturnUrlEncode needs to restore both.
  for (const auto& m : ChatUtil::regUrlAll->FindAll(value)) {
    const std::u16string whole = value.substr(m.index, m.length);
    encodeUrlInfos.push_back(std::make_shared<EncodeUrlInfo>(
        EncodeUrlInfo{engine::Utf16ToUtf8(whole), engine::Utf16ToUtf8(ChatUtil::ReplaceAllRichTag(whole))}));
  }
  for (const auto& info : encodeUrlInfos) {
    const EncodeUrlInfo& e = *info;
    const std::u16string from = engine::Utf8ToUtf16(e.realText), to = engine::Utf8ToUtf16(e.relaceText);
    for (size_t at = value.find(from); at != std::u16string::npos; at = value.find(from, at + to.size()))
      value.replace(at, from.size(), to);
  }
  in->SetValue(engine::Utf16ToUtf8(value));
}

void RichInput::ReturnUrlEncode() {
  engine::UIInput* in = labInput.get();
  if (!in) return;
  std::u16string value = in->value16();
  size_t pos = 0;
  for (const auto& info : encodeUrlInfos) {
    const EncodeUrlInfo& e = *info;
    const std::u16string shown = engine::Utf8ToUtf16(e.relaceText), real = engine::Utf8ToUtf16(e.realText);
    // Searching from pos gives equal visible texts their links in order: after the first "A"
    // becomes a link of 14 characters, the search goes on behind it and cannot hit the "A" inside
    // it. A link whose visible text was edited away is skipped.
    const size_t at = value.find(shown, pos);
    if (at == std::u16string::npos) continue;
    value.replace(at, shown.size(), real);
    pos = at + real.size();
  }
  in->SetValue(engine::Utf16ToUtf8(value));
}

void RichInput::removeAllFace() {
  for (auto& f : face_show)
    if (engine::Transform* t = f.get()) ChatUtil::ReturnFace(t, GetInstanceID());
  face_show.clear();
  faceInfo.reset();
}

std::string RichInput::realText() const { return faceInfo ? faceInfo->oldText : text(); }

std::string RichInput::text() const {
  engine::UILabel* l = Label();
  return l ? l->text() : std::string();
}

void RichInput::SetText(const std::string& value) {
  if (engine::UIInput* in = labInput.get()) in->SetValue(value);
}

void RichInput::convert() {
  removeAllFace();
  engine::UIInput* in = labInput.get();
  engine::UILabel* l = Label();
  if (!in || !l) return;
  labelText = StringFilterLogic::ins()->replaceFilterWords(in->value(), true);
  l->supportEncoding = true;
  l->UpdateLayoutSettings();
  const std::string before = l->text();
  const engine::Vector2 measured = engine::TextLayout::CalculatePrintedSize(u"i");
  const int iw = static_cast<int>(measured.x), ih = static_cast<int>(measured.y);
  const int fontSize = l->fontSize();
  auto placed = ChatUtil::FindFaceFromText(l, labelText, iw, fontSize, 1, false);
  if (!placed) return;
  // The placement leaves trial text in the label; the earlier text goes back before the input
  // takes the new value.
  l->SetText(before);
  l->MarkAsChanged();
  in->SetValue(placed->newText);
  // The value's change list forgets faces; this placement's faces come now.
  faceInfo = placed;
  l->SetSpacingY(std::max(0, placed->needHeight - ih));
  for (const auto& facePtr : placed->faces) {
    const FaceIndexInfo& face = *facePtr;
    // Index 3 asks for position 5; the lower bound keeps index 0 from asking for -1.
    const int i = std::max(0, 2 * face.face_text_index - 1);
    const engine::Vector3 p = ZulnExpand::GetPositionAtCharacterIndex(l, i, true);
    const float x = p.x + static_cast<float>(face.face_spaceW / 2);
    const float y = i == 0 ? p.y + static_cast<float>(fontSize / 2) : p.y - static_cast<float>(fontSize / 2);
    // Faces whose centre lies outside the label, measured from its top left, are left out before
    // one is taken from the pool.
    if (x < 0 || y > 0 || x > static_cast<float>(l->width) || y < -static_cast<float>(l->height)) continue;
    engine::Transform* obj = ChatUtil::TakeFace(GetInstanceID());
    if (!obj) continue;
    obj->SetParent(l->transform(), true);
    face_show.emplace_back(obj);
    FaceSprite::SetUp(obj, face, m_depth, scaleSize);
    obj->localPosition = {x, y, p.z};
    obj->localScale = {1, 1, 1};
  }
}
