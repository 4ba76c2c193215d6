#pragma once
// A label that lays emoticon sprites over its text. Writing `text` sets the text of its toolkit
// `label` and lays the emoticons out again; the label gives the width, height and printed size.
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UILabel.h"

class RichLabel : public engine::Component {
 public:
  // The toolkit label; taken from the own object at creation when not set.
  engine::Ref<engine::UILabel> label;

  std::string text() const;
  // None sets the empty text.
  void SetText(const std::optional<std::string>& value);

  void Awake() override;

 private:
  engine::UILabel* Label();
  void LayoutFaces();
};
