#pragma once
// Geometry helpers of the toolkit: the bounds of a subtree's widgets seen from a transform.
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

struct Bounds {
  Vector3 min, max;
  bool empty = true;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  void Encapsulate(Vector3 p);
};

class UIMath {
 public:
  // The box around the corners of the widgets of `content` (and, with considerChildren, of its
  // subtree) in `relativeTo`'s local space; inactive widgets count only with considerInactive.
  // Zero-sized at the origin when there is no widget.
  static Bounds CalculateRelativeWidgetBounds(const Transform* relativeTo, const Transform* content,
                                              bool considerInactive = false, bool considerChildren = true);
  static Bounds CalculateRelativeWidgetBounds(const Transform* t) { return CalculateRelativeWidgetBounds(t, t); }
};

}  // namespace engine
