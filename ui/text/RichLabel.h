#pragma once
// A label that lays emoticon and icon sprites over its text: converting reserves room for faces
// and icons in the toolkit label's text (ChatUtil::FindFaceFromText) and places pooled face
// objects over the reserved runs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UILabel.h"
#include "ui/text/ChatUtil.h"

class RichLabel : public engine::Component {
 public:
  // The toolkit label; taken from the own object at creation when not set.
  engine::Ref<engine::UILabel> label;
  std::vector<engine::Ref<engine::Transform>> face_show;
  engine::Ref<engine::Transform> objectPool;
  std::string labelText;
  int m_depth = 500;
  std::shared_ptr<FaceTextInfo> faceInfo;
  bool isConvert = true;
  bool isByHand = false;
  float scaleSize = 1;

  // The label's text (with placeholders while faces are shown).
  std::string text() const;
  // None sets the empty text; then convert.
  void SetText(const std::optional<std::string>& value);
  void SetContent(const std::string& value);
  // The text as given: the placement's old text while faces are placed, else the label's.
  std::string realText() const;
  void convert();
  void ClearFace();
  void ShowFace();
  void HideFace();
  void SetDepth(int depth);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::UILabel* Label();
};
