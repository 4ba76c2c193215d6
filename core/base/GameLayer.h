/*
 * Gives names to render layer numbers, such as 8 for UI_LAYER.
 */
#pragma once
// Render layer numbers.

class GameLayer {
 public:
  static constexpr int DEFAULT_LAYER = 0;
  static constexpr int UI_MODEL_LAYER = 5;
  static constexpr int UI_LAYER = 8;
  static constexpr int CHARACTER = 24;
  static constexpr int HIDE = 31;
};
