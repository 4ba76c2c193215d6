#pragma once
// The toolkit's widget: a rectangle of `width` x `height` interface units around its pivot, drawn
// at `depth` inside the nearest panel at or above it, with a colour whose alpha fades it.
// Headless: nothing is drawn; the numbers are kept.
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class UIPanel;

class UIWidget : public Component {
 public:
  enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

  int width = 100;
  int height = 100;
  int depth = 0;
  Pivot pivot = Pivot::Center;
  Color color = Color::white();

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // Pivot as a fraction of the size: (0, 0) bottom left to (1, 1) top right.
  Vector2 pivotOffset() const;
  // Local corners: bottom left, top left, top right, bottom right.
  void GetLocalCorners(Vector3 out[4]) const;
  // The nearest panel at or above this widget (inactive ones included); null when none.
  UIPanel* panel() const;

  // ---- Corners and visibility (UIWidgetBounds.cpp)
  // World corners: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 out[4]) const;
  // Alpha above 0, active, and inside its panel's final clip region.
  bool isVisible() const;
};

}  // namespace engine
