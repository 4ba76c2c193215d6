#pragma once
// A rectangle: its corner (x, y) and its width and height.
namespace engine {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
