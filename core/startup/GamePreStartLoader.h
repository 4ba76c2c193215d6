#pragma once
// The pre-load before the update: the local game configuration, the loading screen's background
// texture and the three bundles the loading screen is built from, by plain local file requests.
// The bundles are registered with the shared loader so that later loads use them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Template.h"

class GamePreStartLoader {
 public:
  static inline const std::vector<std::string> preLoadList = {"UI/Font.tavno3d", "UI/Common.tavno3d",
                                                               "UI/ModuleUI/LoadingUI.bundle.tavno3d"};
  static inline const std::string loadingBundlePath = "UI/ModuleUI/LoadingUI.bundle.tavno3d";

  // Bundles loaded by the pre-load, by asset path, and the MD5 file name each was loaded under.
  static inline std::map<std::string, engine::AssetBundlePtr> bundleDic;
  static inline std::map<std::string, std::string> md5NameDic;
  // The loading-screen view template taken from its bundle, or none.
  static inline std::shared_ptr<engine::Template> loadingAsset;

  // The pre-load task, awaited by the entry component's preparation.
  static engine::Task PreStartLoader();
  // The loading background texture (index 1), with one fallback to the "gm" texture.
  static engine::Task LoadLoadingTexture();

  // Where a path is read from: "file://" and the cache copy under its MD5 file name when it
  // exists, else the package's copy under that name.
  static std::string LocalUrl(const std::string& path, std::string* md5Name = nullptr);

  // Empties the maps and the template (tests).
  static void ResetForTest();

 private:
  static engine::Task LoadLocalConfig();
  // Requests url; yields the bundle (unscrambled first when bundles are scrambled) or none.
  static engine::Task LoadBundle(std::string path, std::string url, engine::AssetBundlePtr* out, bool* requestFailed);
};
