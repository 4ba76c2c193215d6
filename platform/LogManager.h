#pragma once
// The in-game log window; it lives on the common persistent object.
#include "engine/scene/Component.h"

class LogManager : public engine::Component {
 public:
  void Awake() override {}
  void Start() override {}
};
