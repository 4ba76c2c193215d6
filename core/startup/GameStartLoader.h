#pragma once
// The start-up load after the update: the script archive, the local configuration, the first
// bundles and the configuration pack through the shared loader, skipping what the pre-load holds
// unchanged; then the Lua host, and when the scripts have started the shaders, the configuration
// and the completion callback.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

class LuaMain;

class GameStartLoader : public engine::Component {
 public:
  // Called once in the final steps; set by the component that added the loader.
  std::function<void()> fnComplete;

  // The start-up list, in order (the configuration pack's path last).
  static std::vector<std::string> StartUpList();

  void Start() override;

  void OnLoading(float p);
  void OnLoadError(const std::vector<std::string>& failed);
  void OnComplete();
  // The final steps, called by the Lua host when Main.Start has returned.
  void AllDone();

  // A Lua start that cannot load or unpack "Lua.txt": the loading screen's retry-or-quit prompt.
  // OK removes the failed host and this load and lets the screen run the check and the start-up
  // load again; cancel quits.
  static void OnLuaStartFailed(LuaMain& host, const std::string& reason);

 private:
  // Drops what the pre-load holds unchanged and what the records do not list.
  std::vector<std::string> FilterList(std::vector<std::string> list);
  static void Progress(float value);
  bool completed_ = false;
};
