#pragma once
// A scene's light colours for characters: set as the global shader colours when it starts, after
// which it removes itself.
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"

class CharacterLightSetting : public engine::Component {
 public:
  engine::Color directionalLightColor = engine::Color::white();
  engine::Color ambienceLightColor = engine::Color::white();
  void Start() override;
};
