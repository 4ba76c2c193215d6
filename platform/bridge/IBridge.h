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
};

}  // namespace PluginsBridge
