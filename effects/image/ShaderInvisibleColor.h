#pragma once
// The colours of hidden characters for the scripts and templates.
#include "engine/scene/Color.h"

class ShaderInvisibleColor {
 public:
  static inline const engine::Color OUT_HIDE_COLOR{1, 1, 1, 1};
  static inline const engine::Color SELF_HIDE_COLOR{1, 1, 1, 0.5f};
  static inline const engine::Color OTHER_HIDE_COLOR{1, 1, 1, 0.5f};
};
