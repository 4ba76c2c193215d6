#pragma once
// Loads one map: its configuration record (which lists the bundles it depends on) and the common
// shaders, then the dependency bundles and the map bundle, then the engine scene of the map, and
// calls the caller back. A failed file or scene reaches the caller's error callback instead.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class MapLoaderLit : public engine::Component {
 public:
  using DoneCallback = std::function<void()>;
  // The paths that failed (a file of either request, or the map bundle when its scene failed).
  using ErrorCallback = std::function<void(const std::vector<std::string>&)>;

  std::string mapName;
  // Called once when the map's scene is loaded, then forgotten.
  DoneCallback loadSceneDone;
  // Called once when the load fails, then forgotten (with loadSceneDone).
  ErrorCallback loadSceneError;
  // The name of the map last asked for.
  static inline std::string sceneLoginName = "Scene_xuanjue_03";

  // Starts the load; returns at once.
  void LoadMap(const std::string& mapName, DoneCallback loadSceneDone, ErrorCallback loadSceneError = {});
  // The lower-cased name of the engine's active scene equals sceneLoginName.
  static bool isInCreateScene();

  // Map paths.
  static std::string ConfigPath(const std::string& mapName) { return "Map/data/" + mapName + ".txt"; }
  static std::string BundlePath(const std::string& mapName) { return "Map/" + mapName + ".tavno3d"; }
  static std::string DependPath(const std::string& dependName) { return "Map/" + dependName; }
  static inline const std::string commonShaderPath = "Shader/S_Common.tavno3d";

 private:
  void OnConfigLoaded();
  engine::Task LoadScene();
  void Fail(const std::vector<std::string>& urls);
};
