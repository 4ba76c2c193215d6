#pragma once
// Asset bundles. A bundle file is the build's fixed 32-byte head followed by a zip holding
// "manifest.json" (the bundle's assets with their names and types, its main asset and its
// dependencies) and one entry per asset. Bundles load from a file or from bytes in memory, whole
// or asynchronously, give their assets by name and unload.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/runtime/AsyncOperation.h"

namespace engine {

using Bytes = std::vector<uint8_t>;

class AssetBundle;
using AssetBundlePtr = std::shared_ptr<AssetBundle>;

// One asset as the manifest lists it.
struct AssetBundleEntry {
  std::string name;   // as packed, such as "Common.prefab" or "icons/Bag.png"
  std::string type;   // "template", "texture", "text", "bytes", "audio", "material", "scene", "skeleton", "font", ...
  std::string entry;  // zip entry holding its bytes
};

class AssetBundleCreateRequest : public AsyncOperation {
 public:
  bool isDone() const override { return done; }
  AssetBundlePtr assetBundle;  // none when the bytes were not a bundle
  std::string error;
  bool done = false;
};

class AssetBundleRequest : public AsyncOperation {
 public:
  bool isDone() const override { return done; }
  AssetPtr asset;  // none when the bundle has no such asset
  std::vector<AssetPtr> allAssets;
  bool done = false;
};

class AssetBundle : public Object, public std::enable_shared_from_this<AssetBundle> {
 public:
  static constexpr size_t kHeadSize = 32;
  AssetBundle() = default;
  ~AssetBundle() override;
  // The build's bundle head: the caller sets it before any bundle is built or parsed (32 zero
  // bytes until then).
  static const std::array<uint8_t, kHeadSize>& Head();
  static void SetHead(const std::array<uint8_t, kHeadSize>& head);
  // The engine's extension of template assets.
  static inline const std::string templateExtension = ".prefab";
  // Name of the main asset in every bundle that has one.
  static inline const std::string mainAssetName = "__MainAsset";

  // Turns an asset's packed bytes into an engine object of one asset type.
  using Decoder = std::function<AssetPtr(const Bytes& bytes, const AssetBundleEntry& entry, std::string* error)>;
  static void RegisterAssetType(const std::string& type, Decoder decoder);

  // Main thread. Loads a bundle; none when the bytes are not a bundle of this build (error tells
  // why). Its scenes are loadable by name at once.
  static AssetBundlePtr LoadFromMemory(Bytes bytes, std::string* error = nullptr);
  static AssetBundlePtr LoadFromFile(const std::string& path, std::string* error = nullptr);
  // Any thread: the bundle parsed, its scenes not yet loadable; the main thread offers them with
  // OfferScenes when it hands the bundle over (a request completing).
  static AssetBundlePtr ParseFromMemory(Bytes bytes, std::string* error = nullptr);
  // Main thread: its scenes become loadable by name (SceneManager::LoadSceneAsyncByName) until it
  // is unloaded. Once; later calls do nothing.
  void OfferScenes();
  // Read and parsed on the worker pool; the request completes on the main thread in the next frame
  // (under the real clock, in the first frame after the work ended), and the bundle's scenes
  // become loadable then.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(Bytes bytes);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

  // Packs assets into bundle file bytes (the packer's side of the format).
  static Bytes Build(const std::vector<std::pair<AssetBundleEntry, Bytes>>& assets, const std::string& mainAsset = {},
                     const std::vector<std::string>& dependencies = {});

  std::string name;

  // A name matches an asset by its whole name, by its last path part, or by that part without its
  // extension, ignoring letter case. "__MainAsset" names the main asset.
  bool Contains(const std::string& assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  const std::string& mainAsset() const { return mainAsset_; }
  const std::vector<std::string>& GetAllDependencies() const { return dependencies_; }
  const AssetBundleEntry* FindEntry(const std::string& assetName) const;

  // The same object on every load of one asset until the bundle is unloaded.
  AssetPtr LoadAsset(const std::string& assetName);
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetName) {
    return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetName);
  // Every asset of a manifest type ("template", "texture", ...), in manifest order.
  std::vector<AssetPtr> LoadAllAssets(const std::string& type);
  std::vector<AssetPtr> LoadAllAssets();
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const std::string& type);

  // Releases the bundle. With unloadAllLoadedObjects the assets loaded from it are destroyed
  // too; without, they live on.
  void Unload(bool unloadAllLoadedObjects);
  bool isUnloaded() const { return unloaded_; }

  const std::string& lastError() const { return lastError_; }

 private:
  bool Parse(Bytes bytes, std::string& error);
  AssetPtr LoadEntry(size_t index);

  struct Impl;
  std::shared_ptr<Impl> impl_;
  std::vector<AssetBundleEntry> entries_;
  std::string mainAsset_;
  std::vector<std::string> dependencies_;
  std::map<size_t, AssetPtr> loaded_;
  bool unloaded_ = false;
  bool offered_ = false;  // main thread
  std::string lastError_;
};

// Work done on the main thread in the next frame (asynchronous loads), through the MainThreadQueue.
namespace detail {
void PostToNextFrame(std::function<void()> fn);
}

}  // namespace engine
