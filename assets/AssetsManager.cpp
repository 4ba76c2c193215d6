/*
 * Looks up assets in the shared loader's cache, releases cached entries and keeps reference counts
 * for the scripts. Release by path or prefix goes through DisposeData, while the collection pass
 * erases emptied entries itself; both leave alone the urls in dicManuallyDestroyUrl. The count
 * tables stand apart: no release here reads them.
 */
#include "assets/AssetsManager.h"

#include "assets/AssetContainer.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "core/base/LogEnableVars.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/render/Animator.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

namespace {
LoadUtil::GameLoader* Loader() { return GameVars::loader.get(); }
}  // namespace

// The cached value's type decides the answer. A bundle or container is asked for assetName, raw
// bytes give null, and any other value is itself the asset, so assetName is then ignored.
std::shared_ptr<engine::Object> AssetsManager::LoadPrefabFromBundle(const std::string& bundleUrl,
                                                                    const std::string& assetName) {
  auto* loader = Loader();
  if (!loader) return nullptr;
  auto value = loader->GetData_Obj(bundleUrl);
  if (!value) return nullptr;
  if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(value)) return b->LoadAsset(assetName);
  if (auto c = std::dynamic_pointer_cast<AssetContainer>(value)) return c->LoadAsset(assetName);
  if (std::dynamic_pointer_cast<LoadUtil::RawBytes>(value)) return nullptr;
  return value;
}

std::shared_ptr<engine::Template> AssetsManager::LoadPrefab(const std::string& viewUrl, const std::string& viewName) {
  return std::dynamic_pointer_cast<engine::Template>(LoadPrefabFromBundle(viewUrl, viewName));
}

std::shared_ptr<engine::Object> AssetsManager::LoadAnimationClip(const std::string& bundleUrl, const std::string& assetName) {
  // Only a cached bundle answers, with its asset of that name: a clip cached in place of a bundle
  // is no answer for a name.
  auto* loader = Loader();
  if (!loader) return nullptr;
  auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(loader->GetData_Obj(bundleUrl));
  if (!bundle) return nullptr;
  return std::dynamic_pointer_cast<engine::AnimationClip>(bundle->LoadAsset(assetName));
}

// Stored exactly as given, without the ConvertUrl that the list form applies, and later compared
// whole with cache keys.
void AssetsManager::AddManuallyDestroyUrl(const std::string& url) { dicManuallyDestroyUrl.insert(url); }

void AssetsManager::AddManuallyDestroyUrls(const std::vector<std::string>& urls) {
  for (const auto& u : urls) dicManuallyDestroyUrl.insert(LoadUtil::LoaderTools::ConvertUrl(u));
}

void AssetsManager::ClearAsset(const std::string& path) {
  if (path.empty() || dicManuallyDestroyUrl.count(path)) return;
  if (auto* loader = Loader()) loader->DisposeData(path, false);
}

// Rewrites the caller's prefixes in place, even when there is no loader. The match is on plain
// text, not on folders: "ui/bag" takes "ui/bag/a" and also "ui/bag2/a".
void AssetsManager::ClearAssetsByPath(std::vector<std::string>& prefixes) {
  for (auto& p : prefixes) p = LoadUtil::LoaderTools::ConvertUrl(p);
  clearAssetsByPathTmpList.clear();
  auto* loader = Loader();
  if (!loader) return;
  for (const auto& [key, ref] : loader->data) {
    for (const auto& prefix : prefixes) {
      if (dicManuallyDestroyUrl.count(key)) continue;
      if (key.compare(0, prefix.size(), prefix) == 0) clearAssetsByPathTmpList.push_back(key);
    }
  }
  // Disposal waits until the walk is over, because an erase during it would invalidate the
  // iterator.
  for (const auto& key : clearAssetsByPathTmpList) loader->DisposeData(key, false);
}

void AssetsManager::Collect() {
  if (isWaitingGC) return;
  auto* loader = Loader();
  if (!loader) return;
  // Set before the coroutine starts, so further calls return at once until the pass ends.
  isWaitingGC = true;
  loader->StartCoroutine(CollectTask());
}

engine::Task AssetsManager::CollectTask() {
  auto* loader = Loader();
  loader->PauseLoad(true);
  auto running = loader->GetNowLoadUrls();
  internalCollectList.clear();
  for (auto& [key, ref] : loader->data) {
    // Keys still loading are left out, as are entries not marked for automatic collection.
    if (!ref || !ref->isAutoGC || running.count(key) || dicManuallyDestroyUrl.count(key)) continue;
    internalCollectList.push_back(key);
    ref->SwitchWaitGC(true);
  }
  float start = engine::Time::realtimeSinceStartup();
  co_await engine::Resources::UnloadUnusedAssets();
  if (LogEnableVars::enableLoadLog)
    engine::Debug::Log("UnloadUnusedAssets Time : " + std::to_string(engine::Time::realtimeSinceStartup() - start));
  co_await engine::WaitForSeconds{0.06f};
  // Fetched again because the loader may have been replaced during the waits, and a raw pointer
  // does not keep it alive.
  loader = Loader();
  if (loader) {
    for (const auto& key : internalCollectList) {
      // Entries can vanish during the waits, so each is found again by key instead of by a kept
      // iterator.
      auto it = loader->data.find(key);
      if (it == loader->data.end() || !it->second) continue;
      if (it->second->IsNull()) loader->data.erase(it);
      else it->second->SwitchWaitGC(false);
    }
    loader->PauseLoad(false);
  }
  // List and flag are reset before the callback, which may therefore start another pass.
  internalCollectList.clear();
  isWaitingGC = false;
  if (fnCollectComplete) fnCollectComplete();
}

void AssetsManager::AddRef(const std::string& key, bool isFolder, int refCount) {
  auto& table = isFolder ? refDicFolder : refDic;
  table[key] += refCount;
}

// A count of 2 drops to 1; a count of 1 would reach 0, so its key is erased. An unknown key is
// ignored.
void AssetsManager::DelRef(const std::string& key, bool isFolder, bool isClear) {
  auto& table = isFolder ? refDicFolder : refDic;
  auto it = table.find(key);
  if (it == table.end()) return;
  if (isClear || it->second - 1 <= 0) table.erase(it);
  else --it->second;
}

// Overwrites any earlier count with 2^30, far above what ordinary DelRef calls bring to zero;
// isClear still removes it.
void AssetsManager::AddKeepLive(const std::string& key, bool isFolder) {
  (isFolder ? refDicFolder : refDic)[key] = 1073741824;
}

void AssetsManager::Reset() {
  refDic.clear();
  refDicFolder.clear();
}
