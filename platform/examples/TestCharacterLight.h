#pragma once
// Sends its light's colour and the ambience colour to the characters' global shader colours
// whenever they change.
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"

class TestCharacterLight : public engine::Component {
 public:
  // The light colour sent last.
  engine::Color color{0, 0, 0, 0};
  engine::Color ambienceColor{0.4f, 0.4f, 0.4f, 1};

  void Update() override;

 private:
  engine::Color sentAmbience_{0, 0, 0, 0};
};
