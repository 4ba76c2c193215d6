#pragma once
// The interface camera: the toolkit component beside a Camera that takes the interface's input.
// FindCameraForLayer gives the interface camera that renders a layer.
#include <vector>

#include "engine/scene/Camera.h"

namespace engine {

class UICamera : public Component {
 public:
  int eventReceiverMask = -1;

  // The Camera on the same object (null when none).
  Camera* cachedCamera() const;

  // The first enabled interface camera on an active object whose enabled camera draws `layer`, in
  // scene order; null when none. Valid already during a scene's Awake pass.
  static UICamera* FindCameraForLayer(int layer);
  // Enabled interface cameras on active objects, in enable order.
  static const std::vector<UICamera*>& list();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
