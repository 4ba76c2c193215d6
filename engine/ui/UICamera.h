#pragma once
// The interface camera: the toolkit component beside a Camera that takes the interface's input.
// FindCameraForLayer gives the interface camera that renders a layer.
#include <functional>
#include <optional>
#include <string>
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

  // The touch or pointer the toolkit handles now: while a finger is down the first touch; else,
  // while a mouse button is down, the pointer (touch id -1, -2 or -3 for the left, right or middle
  // button); otherwise none.
  struct MouseOrTouch {
    int touchId = 0;
    Vector2 pos;
  };
  static std::optional<MouseOrTouch> currentTouch();
  // The camera of the interface camera that takes the input: the first in list(); null when none.
  static Camera* currentCamera();

  // While set, the toolkit's input reaches no object (InputInjector.h).
  static inline bool ignoreAllEvents = false;
  // The toolkit's access to the system clipboard.
  static std::string clipboard();
  static void SetClipboard(const std::string& text);
  // Run with the screen point of every injected screen-point press and release.
  static inline std::function<void(Vector2)> onPressHook;
  static inline std::function<void(Vector2)> onReleaseHook;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
