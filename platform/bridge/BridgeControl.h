#pragma once
// The component of the first scene that owns the platform bridge.
#include <memory>

#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"
#include "platform/bridge/IBridge.h"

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

  // The running platform's bridge; none on a platform without one (this host).
  IBridge* bridge();
  // With a bridge, asks it to quit (sdkQuit: through the SDK and its exit dialog); without one,
  // ends the application through the engine.
  void Quit(bool sdkQuit);
  // The bridge's channels; "gm" and "" while there is no bridge.
  std::string getMainChannel(const std::string& data = {});
  std::string getSubChannel(const std::string& data = {});

 private:
  std::unique_ptr<IBridge> bridge_;
};

}  // namespace PluginsBridge
