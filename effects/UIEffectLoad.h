#pragma once
// Plays the effect named on its template once at its first frame; once loaded, scales its
// particles with the interface height and, with a panel, keeps its renderers at that panel's queue
// plus depth (through the interface's depth setter).
#include <optional>
#include <string>

#include "effects/UEffectMovie.h"
#include "engine/ui/UIPanel.h"

class UIEffectLoad : public engine::Component {
 public:
  std::string bundleName;
  std::optional<std::string> prefabName;
  int depth = 0;
  engine::Ref<engine::UIPanel> uiPanel;
  bool autoScale = true;
  engine::Ref<UEffectMovie> effect;

  void Start() override;

 private:
  void OnLoaded();
};
