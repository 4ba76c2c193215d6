#pragma once
// The hot-update component (placeholder under its final name: only what start-up calls).
#include <string>

#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class UpdateAssetHelp : public engine::Component {
 public:
  static inline const std::string versionFileName = "version.dat";
  static inline const std::string versionDataFileName = "appVersion.dat";
  static inline const std::string versionPreDataFileName = "appPreVersion.dat";

  // Cache folder and package folder.
  void Init();
  // The start-up phase: reads the packaged and cached version records (to come).
  engine::Task InitLocalVersionData();

  std::string desFileDir;
  std::string cacheRoot;
};
