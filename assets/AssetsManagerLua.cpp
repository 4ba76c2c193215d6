/*
 * Publishes AssetsManager to the scripts: its operations as static methods, two of its fields
 * directly, and its tables as properties. Each property builds a fresh copy when read, so a script
 * that edits the result does not change the manager's own table.
 */
#include <map>
#include <set>

#include "assets/AssetsBindings.h"
#include "assets/AssetsManager.h"
#include "engine/lua/Lua.h"

namespace {
// std::map orders by key, which gives scripts a stable order that the unordered source does not
// promise.
template <class M>
std::map<std::string, int> Sorted(const M& m) {
  return std::map<std::string, int>(m.begin(), m.end());
}
}  // namespace

void BindAssetsManager(engine::lua::State& state) {
  using A = AssetsManager;
  engine::lua::Class<engine::Template>(state, "Template").Field("name", &engine::Template::name, true);
  // Scripts have no template argument, so LoadtFromBundle is bound to the untyped
  // LoadPrefabFromBundle and does no type check. ClearAssetsByPath is wrapped to take its list by
  // value: the in-place conversion of the prefixes then works on a copy.
  engine::lua::Class<A>(state, "AssetsManager")
      .StaticMethod("LoadPrefabFromBundle", &A::LoadPrefabFromBundle)
      .Params("bundleUrl", "assetName")
      .StaticMethod("LoadPrefab", &A::LoadPrefab)
      .Params("viewUrl", "viewName")
      .StaticMethod("LoadtFromBundle", &A::LoadPrefabFromBundle)
      .Params("bundleUrl", "assetName")
      .StaticMethod("LoadAnimationClip", &A::LoadAnimationClip)
      .Params("bundleUrl", "assetName")
      .StaticMethod("AddManuallyDestroyUrl", &A::AddManuallyDestroyUrl)
      .Params("url")
      .StaticMethod("AddManuallyDestroyUrls", &A::AddManuallyDestroyUrls)
      .Params("urls")
      .StaticMethod("ClearAsset", &A::ClearAsset)
      .Params("path")
      .StaticMethod("ClearAssetsByPath", +[](std::vector<std::string> prefixes) { A::ClearAssetsByPath(prefixes); })
      .Params("prefixes")
      .StaticMethod("Collect", &A::Collect)
      .StaticMethod("AddRef", &A::AddRef)
      .Params("key", "isFolder", "refCount")
      .StaticMethod("DelRef", &A::DelRef)
      .Params("key", "isFolder", "isClear")
      .StaticMethod("AddKeepLive", &A::AddKeepLive)
      .Params("key", "isFolder")
      .StaticMethod("Reset", &A::Reset)
      .StaticField("isWaitingGC", &A::isWaitingGC)
      .StaticField("fnCollectComplete", &A::fnCollectComplete)
      // The tables as the scripts see them: copies, in key order.
      .StaticProperty("dicManuallyDestroyUrl", [] {
        // Passing through std::set does the sorting; the vector then carries the urls as a list.
        std::set<std::string> urls(A::dicManuallyDestroyUrl.begin(), A::dicManuallyDestroyUrl.end());
        return std::vector<std::string>(urls.begin(), urls.end());
      })
      .StaticProperty("refDic", [] { return Sorted(A::refDic); })
      .StaticProperty("refDicFolder", [] { return Sorted(A::refDicFolder); })
      .StaticProperty("internalCollectList", [] { return A::internalCollectList; });
}
