#pragma once
// Static operations over the loader's cache: one asset by bundle url and name, urls released only
// by their owner, release by url or prefix, the paced collection pass, and reference counts kept
// for the scripts (nothing releases at zero).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/runtime/Task.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

class AssetsManager {
 public:
  static std::shared_ptr<engine::Object> LoadPrefabFromBundle(const std::string& bundleUrl, const std::string& assetName);
  static std::shared_ptr<engine::Template> LoadPrefab(const std::string& viewUrl, const std::string& viewName);
  template <class T>
  static std::shared_ptr<T> LoadtFromBundle(const std::string& bundleUrl, const std::string& assetName) {
    return std::dynamic_pointer_cast<T>(LoadPrefabFromBundle(bundleUrl, assetName));
  }
  // The animation clip of that name in a cached bundle; none when the url's cached value is not a
  // bundle, or its asset of that name is missing or not a clip.
  static std::shared_ptr<engine::Object> LoadAnimationClip(const std::string& bundleUrl, const std::string& assetName);

  static void AddManuallyDestroyUrl(const std::string& url);
  static void AddManuallyDestroyUrls(const std::vector<std::string>& urls);
  static void ClearAsset(const std::string& path);
  static void ClearAssetsByPath(std::vector<std::string>& prefixes);
  static void Collect();

  static void AddRef(const std::string& key, bool isFolder, int refCount);
  static void DelRef(const std::string& key, bool isFolder, bool isClear);
  static void AddKeepLive(const std::string& key, bool isFolder);
  static void Reset();

  static inline std::unordered_set<std::string> dicManuallyDestroyUrl;
  static inline std::unordered_map<std::string, int> refDic;
  static inline std::unordered_map<std::string, int> refDicFolder;
  static inline bool isWaitingGC = false;
  static inline std::function<void()> fnCollectComplete;
  static inline std::vector<std::string> internalCollectList;
  static inline std::vector<std::string> clearAssetsByPathTmpList;

 private:
  static engine::Task CollectTask();
};
