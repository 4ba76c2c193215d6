#pragma once
// The named text colours of the interface and two colour constructors.
#include "engine/scene/Color.h"
#include "platform/LabelColor.h"

class ColorUtil {
 public:
  // The colour of a LabelColor member; Select and values outside 1 to 15 give opaque white.
  static engine::Color GetColorByEnum(LabelColor color);
  // Red from bits 16-23, green 8-15, blue 0-7.
  static engine::Color HexToColor(int hex, float alpha);
  // Two bits a channel (red 1 and 3, green 2 and 4, blue 0 and 5): (level + 1) x 63 / 255.
  static engine::Color IntToColor(int i, float alpha);
  // Bit b of a (0 to 30), as 0 or 1.
  static int bit(int a, int b);
};
