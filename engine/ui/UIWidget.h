#pragma once
// The toolkit's widget: a rectangle of `width` x `height` interface units around its pivot, drawn
// at `depth` inside the nearest panel at or above it, with a colour whose alpha fades it.
// Headless: nothing is drawn; the numbers are kept.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class UIPanel;
class UIDrawCall;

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

  // Drawn: active, enabled and not faded out (clipping aside).
  bool isDrawn() const;
  // ---- Corners and visibility (UIWidgetBounds.cpp)
  // World corners: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 out[4]) const;
  // Alpha above 0, active, and inside its panel's final clip region.
  bool isVisible() const;
  // Widgets with geometry get draw calls; widgets of one batch key share one.
  virtual bool hasGeometry() const { return false; }
  virtual const void* batchKey() const { return nullptr; }
  // Widgets that stand for the 3D renderers below them: a draw call of their own reserving
  // reservedRenderQueues() queues, joined with a preceding one when batchesReservation().
  virtual bool reservesRenderQueues() const { return false; }
  virtual int reservedRenderQueues() const { return 1; }
  virtual bool batchesReservation() const { return false; }
  // The draw call of the last rebuild of its panel; none when not drawn.
  std::shared_ptr<UIDrawCall> drawCall() const { return drawCall_.lock(); }
  void SetDrawCall(const std::shared_ptr<UIDrawCall>& dc) { drawCall_ = dc; }

  // The widget's sides anchored to another object (none: not anchored).
  struct AnchorPoint {
    Ref<Transform> target;
    float relative = 0;
    int absolute = 0;
  };
  AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
  bool isAnchoredHorizontally() const { return leftAnchor.target || rightAnchor.target; }
  // Anchors all four sides to a target (none: unanchors them).
  void SetAnchor(Transform* target);

  // Decides whether a touch at a world position hits the widget (none: every touch hits).
  std::function<bool(Vector3 worldPos)> hitCheck;

 private:
  std::weak_ptr<UIDrawCall> drawCall_;
  // panel() as of the scene's generations: asked again after a parent change, a destruction or a
  // new panel anywhere.
  mutable UIPanel* panel_ = nullptr;
  mutable std::uint64_t panelHierarchy_ = 0, panelDestruction_ = 0, panelAdded_ = 0;
};

}  // namespace engine
