#include "platform/bridge/BridgeControl.h"

#include "engine/runtime/Application.h"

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

IBridge* BridgeControl::bridge() { return bridge_.get(); }

void BridgeControl::Quit(bool sdkQuit) {
  if (IBridge* b = bridge()) {
    b->Quit(sdkQuit);
    return;
  }
  engine::Application::Quit();
}

std::string BridgeControl::getMainChannel(const std::string& data) {
  IBridge* b = bridge();
  return b ? b->getMainChannel(data) : "gm";
}

std::string BridgeControl::getSubChannel(const std::string& data) {
  IBridge* b = bridge();
  return b ? b->getSubChannel(data) : "";
}

}  // namespace PluginsBridge
