/*
 * Finds a file's copy in the local cache and checks the bytes held by the shared loader against
 * it. CheckLoaded asks CachePath first, and a file without a cached copy passes unchecked. It has
 * to run after the load and before the bytes are used, because a refused file is dropped from the
 * loader.
 */
#include "core/lua/CachedFiles.h"

#include <filesystem>

#include "assets/AssetVersion.h"
#include "assets/GameLoader.h"
#include "assets/UpdateAssetHelp.h"
#include "core/base/GameVars.h"
#include "engine/assets/TextAsset.h"

std::string CachedFiles::CachePath(const std::string& fileName) {
  if (GameVars::localCacheAssetPath.empty()) return {};
  AssetVersion* version = AssetVersion::instance();
  std::string name = version ? version->GetMd5Name(fileName) : fileName;
  // Folder and name are joined without a separator, so localCacheAssetPath must already end with
  // one.
  std::string path = GameVars::localCacheAssetPath + name;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool CachedFiles::CheckLoaded(const std::vector<std::string>& fileNames) {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return true;
  bool allAccepted = true;
  for (const std::string& fileName : fileNames) {
    std::string key = LoadUtil::LoaderTools::ConvertUrl(fileName);
    if (!loader->IsLoadedData(fileName)) continue;
    std::string path = CachePath(fileName);
    if (path.empty()) continue;  // read from the package, which is trusted as installed
    LoadUtil::AssetValue value = loader->GetAssetData(key);
    const std::vector<uint8_t>* bytes = nullptr;
    if (auto* raw = dynamic_cast<LoadUtil::RawBytes*>(value.get())) bytes = &raw->bytes;
    else if (auto* text = dynamic_cast<engine::TextAsset*>(value.get())) bytes = &text->bytes;
    static const std::vector<uint8_t> kNone;
    // A value of neither known type is checked as an empty byte list.
    if (UpdateAssetHelp::CheckCachedFile(fileName, bytes ? *bytes : kNone, path)) continue;
    allAccepted = false;
    loader->data.erase(key);
  }
  return allAccepted;
}
