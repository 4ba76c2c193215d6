#pragma once
// A label that keeps a text id; the text it stands for is not applied.
#include "engine/ui/UILabel.h"

class UIConfigLabel : public engine::UILabel {
 public:
  int TextId() const { return m_textId; }
  void SetTextId(int value) { m_textId = value; }
  void UpdateConfigText() {}

  int m_textId = 0;
};
