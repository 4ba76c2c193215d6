#pragma once
// One row of the got tips: its text, its background sized to the text, and its fade: invisible
// for its delay, in over 0.5 s, out from 1.8 s after the delay over 0.5 s.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "ui/text/RichLabel.h"

class SystemGotTipItem : public engine::Component {
 public:
  engine::Ref<RichLabel> richLabel;
  engine::Ref<engine::UIWidget> selfWidget;
  engine::Ref<engine::UISprite> uiSprite;
  float _showAlphaT = 0;
  float _hideAlphaT = 0;
  float _maxAlpha = 1;
  bool isShow = false;

  // Parts left unset in the template are taken from the own object.
  void Awake() override;
  void SetContent(const std::string& text);
  void SetStart(float delay);
  void LateUpdate() override;
};
