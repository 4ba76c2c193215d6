#pragma once
// Chat input beside a toolkit input field: while the player edits, links are shown collapsed to
// their visible text and restored on submit; convert filters forbidden words and lays faces over
// the input's label.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIInput.h"
#include "ui/text/ChatUtil.h"

// One collapsed link: the link as written and its text without tags.
class EncodeUrlInfo {
 public:
  std::string realText;
  std::string relaceText;
};

class RichInput : public engine::Component {
 public:
  engine::Ref<engine::UIInput> labInput;
  std::vector<engine::Ref<engine::Transform>> face_show;
  engine::Ref<engine::Transform> objectPool;
  std::string labelText;
  int m_depth = 500;
  std::shared_ptr<FaceTextInfo> faceInfo;
  float scaleSize = 1;
  std::vector<std::shared_ptr<EncodeUrlInfo>> encodeUrlInfos;

  void onInputSelected(engine::GameObject* obj, bool selected);
  void onInputChange();
  void onInputSubmit();
  void SearchUrlEncode();
  void ReturnUrlEncode();
  void convert();
  void removeAllFace();
  std::string realText() const;
  // The input label's text; setting writes the input's value.
  std::string text() const;
  void SetText(const std::string& value);
  void SetContent(const std::string& value) { SetText(value); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::UILabel* Label() const;
};
