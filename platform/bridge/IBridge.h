#pragma once
// The running platform's bridge to its SDK.
#include <string>

namespace PluginsBridge {

class IBridge {
 public:
  virtual ~IBridge() = default;
  // A value from the platform side ("has_show_exit_dialog" reads "true" when the SDK shows its own
  // exit dialog).
  virtual std::string getValue(const std::string& key) = 0;
  // Quits the application: through the SDK and its exit dialog, or plainly.
  virtual void Quit(bool sdkQuit) = 0;
  // The SDK's main channel and sub-channel. While there is no bridge, callers take "gm" and ""
  // (BridgeControl::getMainChannel and getSubChannel do).
  virtual std::string getMainChannel(const std::string& data = {}) = 0;
  virtual std::string getSubChannel(const std::string& data = {}) = 0;
};

}  // namespace PluginsBridge
