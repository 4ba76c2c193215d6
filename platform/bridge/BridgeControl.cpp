#include "platform/bridge/BridgeControl.h"

namespace PluginsBridge {

void BridgeControl::Awake() { instance = this; }

void BridgeControl::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

engine::Task BridgeControl::StartInit() {
  // The running platform's bridge and its initialisation come with the platform integration.
  isInit = true;
  co_return;
}

}  // namespace PluginsBridge
