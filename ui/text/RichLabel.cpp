/*
 * Shows a label's text with face sprites over it and rebuilds them whenever text is set through
 * this component. Setting text writes the label and runs convert, which returns the old faces,
 * measures, lets ChatUtil reserve the runs and places a pooled object for each usable face. While
 * faces are shown the label holds the altered text and faceInfo the given one, so realText is the
 * way to read it back.
 */
#include "ui/text/RichLabel.h"

#include <algorithm>

#include "engine/ui/UISprite.h"
#include "ui/ZulnExpand.h"
#include "ui/text/FaceSprite.h"

void RichLabel::Awake() { Label(); }

void RichLabel::Start() {
  // An earlier SetText may have placed faces already; convert would otherwise take their
  // placeholders as the text.
  if (engine::UILabel* l = Label()) l->SetText(realText());
  convert();
}

void RichLabel::OnDestroy() { face_show.clear(); }

engine::UILabel* RichLabel::Label() {
  if (!label) label = engine::Ref<engine::UILabel>(GetComponent<engine::UILabel>());
  return label.get();
}

std::string RichLabel::text() const {
  engine::UILabel* l = label.get();
  return l ? l->text() : std::string();
}

void RichLabel::SetText(const std::optional<std::string>& value) {
  if (engine::UILabel* l = Label()) l->SetText(value.value_or(std::string()));
  convert();
}

void RichLabel::SetContent(const std::string& value) { SetText(value); }

std::string RichLabel::realText() const { return faceInfo ? faceInfo->oldText : text(); }

void RichLabel::ClearFace() {
  for (auto& f : face_show)
    if (engine::Transform* t = f.get()) ChatUtil::ReturnFace(t, GetInstanceID());
  face_show.clear();
  faceInfo.reset();
}

void RichLabel::ShowFace() { SetContent(realText()); }

void RichLabel::HideFace() {
  // Read first, as ClearFace drops faceInfo and with it the given text.
  const std::string real = realText();
  if (engine::UILabel* l = Label()) l->SetText(real);
  ClearFace();
}

void RichLabel::SetDepth(int depth) {
  m_depth = depth;
  for (auto& f : face_show)
    if (engine::Transform* t = f.get())
      if (auto* s = t->GetComponent<engine::UISprite>()) s->depth = depth;
  if (engine::UILabel* l = Label()) l->depth = depth;
}

void RichLabel::convert() {
  ClearFace();
  if (!isConvert) return;
  engine::UILabel* l = Label();
  if (!l) return;
  labelText = l->text();
  l->UpdateLayoutSettings();
  const engine::Vector2 measured = engine::TextLayout::CalculatePrintedSize(u"i");
  const int iw = static_cast<int>(measured.x), ih = static_cast<int>(measured.y);
  const int fontSize = l->fontSize();
  auto placed = ChatUtil::FindFaceFromText(l, labelText, iw, fontSize, scaleSize, isByHand);
  if (!placed) {
    l->SetSpacingY(6);
    return;
  }
  faceInfo = placed;
  l->SetText(placed->newText);
  l->MarkAsChanged();
  // With a needed height of 40 and an "i" 24 high the spacing is 16; a needed height of 26 would
  // give 2 and is raised to 6.
  if (l->multiLine()) l->SetSpacingY(std::max(6, placed->needHeight - ih));
  float lineY = ZulnExpand::GetPositionAtCharacterIndex(l, 0, true).y;
  int line = 1;
  const engine::Vector2 pivot = l->pivotOffset();
  for (size_t k = 0; k < placed->faces.size(); ++k) {
    const FaceIndexInfo& face = *placed->faces[k];
    const int i = std::max(0, 2 * face.face_text_index);
    engine::Vector3 p = ZulnExpand::GetPositionAtCharacterIndex(l, i, true);
    if (i >= 1 && p.x == 0 && p.y == 0 && p.z == 0) continue;
    // The line count goes up when a face sits lower than those before; lineY keeps the uncorrected
    // height, since p.y may be shifted afterwards.
    if (p.y < lineY) {
      ++line;
      lineY = p.y;
    }
    const int spacing = l->spacingY();
    if (!face.isIcon && placed->needHeight > fontSize + spacing)
      p.y -= static_cast<float>((placed->needHeight - fontSize - spacing) * (line - 1));
    engine::Transform* obj = ChatUtil::TakeFace(GetInstanceID());
    if (!obj) continue;
    obj->gameObject()->name = "face_" + std::to_string(k) + " : " + std::to_string(i);
    obj->SetParent(l->transform(), true);
    obj->localRotation = engine::Quaternion();
    face_show.emplace_back(obj);
    const int spriteHeight = FaceSprite::SetUp(obj, face, m_depth, scaleSize);
    // p counts from the label's top left, the object's position from its pivot: at width 200 and
    // pivot 0.5, x moves 100 left.
    float x = p.x + static_cast<float>(face.face_spaceW / 2) - pivot.x * static_cast<float>(l->width);
    float y = p.y + static_cast<float>(fontSize / 2) + (1 - pivot.y) * static_cast<float>(l->height);
    if (!face.isIcon && face.faceInfo && face.faceInfo->face_name().find("bigface") != std::string::npos)
      y += -0.5f * scaleSize * static_cast<float>(spriteHeight) + static_cast<float>(fontSize / 2);
    obj->localPosition = {x, y, 0};
    obj->localScale = {1, 1, 1};
  }
}
