#pragma once
// The component of the first scene that owns the platform bridge.
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

namespace PluginsBridge {

class BridgeControl : public engine::Component {
 public:
  static inline engine::Ref<BridgeControl> instance;
  static BridgeControl* Instance() { return instance.get(); }

  void Awake() override;
  void OnDestroy() override;

  // Runs the bridge's initialisation when it is not initialised yet, and waits for it.
  engine::Task StartInit();

  bool isInit = false;
};

}  // namespace PluginsBridge
