#pragma once
// The moving label of the system tip strip: the component that holds its rich label.
#include "engine/scene/GameObject.h"
#include "ui/text/RichLabel.h"

class SystemTipItem : public engine::Component {
 public:
  // Taken from the own object at creation when not set.
  engine::Ref<RichLabel> richLabel;
  void Awake() override {
    if (!richLabel) richLabel = GetComponent<RichLabel>();
  }
};
