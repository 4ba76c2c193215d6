/*
 * Turns script requests into load items and decides where each file comes from: the local cache,
 * the package root or, when GameVars::isSplitAsset is set, a download that runs first. LoadNext
 * parks a loader in dicWaitLoader while HttpDldFile fetches its file, and StartLocalLoad takes it
 * out and starts it when the download ends either way. The capacity check and the progress value
 * both read that map, so an entry must stay there exactly as long as its loader waits. A cached
 * file that fails is dropped before the base class handles the error.
 */
#include "assets/GameLoader.h"

#include <filesystem>

#include "assets/AssetVersion.h"
#include "assets/HttpDldFile.h"
#include "assets/UpdateAssetHelp.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Debug.h"

namespace LoadUtil {

GameLoader::GameLoader() {
  // The items carry these to the scripts, which may hand them to another loader: they hold this
  // loader checked and do nothing once it is destroyed.
  engine::Ref<GameLoader> self(this);
  // The id is read when a callback fires, not when the request is queued, because all requests
  // share the same four callbacks. Without a current request it is 0.
  auto id = [](const GameLoader& l) { return l.nowLoadData ? l.nowLoadData->id : 0; };
  dFnComplete = [self, id] {
    GameLoader* l = self.get();
    if (l && l->luaFun_OnComplete) l->luaFun_OnComplete(id(*l));
  };
  dFnLoading = [self, id](float p) {
    GameLoader* l = self.get();
    if (l && l->luaFun_OnLoading) l->luaFun_OnLoading(id(*l), p);
  };
  dFnStartLoad = [self, id] {
    GameLoader* l = self.get();
    if (l && l->luaFun_OnStartLoad) l->luaFun_OnStartLoad(id(*l));
  };
  dFnLoadError = [self, id](const std::vector<std::string>& failed) {
    GameLoader* l = self.get();
    if (l && l->luaFun_OnLoadError) l->luaFun_OnLoadError(id(*l), failed);
  };
}

LoadDataItemPtr GameLoader::goLoad(std::vector<std::string> urls, int loadId, bool fnComplete, bool fnLoading,
                                   bool fnStartLoad, bool fnLoadError, int priority, int maxTry) {
  auto item = std::make_shared<LoadDataItem>();
  item->id = loadId;
  item->urlArr = std::move(urls);
  item->priority = priority;
  item->maxTry = maxTry;
  if (fnComplete) item->fnComplete = dFnComplete;
  if (fnLoading) item->fnLoading = dFnLoading;
  if (fnStartLoad) item->fnStartLoad = dFnStartLoad;
  if (fnLoadError) item->fnLoadError = dFnLoadError;
  // Handed over only once every field is set, so LoadItem sees the complete request.
  LoadItem(item);
  return item;
}

void GameLoader::StartLuaRemoteLoad(const std::string& url, std::function<void(const std::string&)> done,
                                    std::function<void(const std::string&, const std::string&)> failed) {
  HttpDldFile::instance()->Load(url, std::move(done), std::move(failed));
}

float GameLoader::GetRemoteProgress(const std::string& url) { return HttpDldFile::instance()->GetProgressByUrl(url); }

std::optional<std::string> GameLoader::GetRemoteUrl(const std::string& url) {
  return AssetVersion::instance()->GetRemoteUrl(url);
}

std::string GameLoader::GetFullUrl(const std::string& rootUrl, const std::string& itemUrl) {
  std::string name = AssetVersion::instance()->GetMd5Name(itemUrl);
  std::string path = GameVars::localCacheAssetPath + name;
  std::error_code ec;
  std::string plain = path;
  // The filesystem call needs a bare path, so the scheme is cut from a copy. A directory or a
  // failed query counts as not cached.
  if (plain.compare(0, GameVars::fileStr.size(), GameVars::fileStr) == 0) plain.erase(0, GameVars::fileStr.size());
  if (std::filesystem::is_regular_file(plain, ec)) {
    if (path.compare(0, GameVars::fileStr.size(), GameVars::fileStr) != 0) path = GameVars::fileStr + path;
    return path;
  }
  return rootUrl + name;
}

bool GameLoader::isFull() const {
  if (!GameVars::isSplitAsset) return LoaderTools::isFull();
  // Parked loaders are in curConnect but take no slot: with maxConnect 4, curConnect 6 and 3
  // waiting, 3 are active and another may start. The cast keeps the subtraction signed.
  return curConnect - static_cast<int>(dicWaitLoader.size()) >= maxConnect;
}

bool GameLoader::LoadNext() {
  if (!GameVars::isSplitAsset) return LoaderTools::LoadNext();
  if (isFull() || loaderArr.empty()) return false;
  ++curConnect;
  auto loader = loaderArr.front();
  loaderArr.erase(loaderArr.begin());
  std::string url = now_dicLoaders[loader.get()];
  loader->loadKey = url;
  if (GetRemoteUrl(url)) {
    // Parked before the download is requested, so that a callback arriving at once would already
    // find the entry.
    dicWaitLoader[ConvertUrl(url)] = loader;
    // The download can outlive this object; the weak pointer is tested before this is touched.
    std::weak_ptr<bool> alive = alive_;
    auto back = [this, alive, url](const std::string&) {
      if (!alive.expired()) StartLocalLoad(url);
    };
    // A failed download takes the same way as a finished one, so the loader still starts instead
    // of waiting forever.
    HttpDldFile::instance()->Load(url, back, [back](const std::string& u, const std::string&) { back(u); });
  } else {
    StartLoader(loader);
  }
  return true;
}

void GameLoader::StartLocalLoad(const std::string& url) {
  auto it = dicWaitLoader.find(ConvertUrl(url));
  // A key that is no longer parked is ignored, so a repeated call starts nothing twice.
  if (it == dicWaitLoader.end()) return;
  auto loader = it->second;
  dicWaitLoader.erase(it);
  StartLoader(loader);
}

void GameLoader::IOErrorEvent(BaseLoader* sender, const EventLoaderArgs& args) {
  auto plain = [](std::string p) {
    if (!GameVars::fileStr.empty() && p.compare(0, GameVars::fileStr.size(), GameVars::fileStr) == 0)
      p.erase(0, GameVars::fileStr.size());
    return p;
  };
  const std::string cacheDir = plain(GameVars::localCacheAssetPath);
  const std::string path = plain(sender->loadUrl);
  auto it = now_dicLoaders.find(sender);
  // Only paths under the cache directory are dropped; package files stay untouched. An empty
  // directory must be excluded because it would be a prefix of every path.
  if (it != now_dicLoaders.end() && !cacheDir.empty() && path.compare(0, cacheDir.size(), cacheDir) == 0) {
    const std::string url = it->second;
    // The pointer form of any_cast gives null for another payload type instead of throwing.
    const std::string* text = std::any_cast<std::string>(&args.eventData);
    engine::Debug::LogError("cached file cannot be loaded : " + url + " : " + (text ? *text : std::string()) +
                            " ; deleted " + path + ", out of date until downloaded again");
    UpdateAssetHelp::DropCachedFile(url, path);
  }
  LoaderTools::IOErrorEvent(sender, args);
}

// While the loader is parked, the download counts as half of the work: 0.8 downloaded reports 0.4.
// After that the loader's own progress is returned, and a null loader gives 0.
float GameLoader::GetItemLoaderProgress(BaseLoader* loader) {
  if (!loader) return 0.0f;
  std::string url = loader->loadKey;
  if (!url.empty() && dicWaitLoader.count(ConvertUrl(url))) return HttpDldFile::instance()->GetProgressByUrl(url) / 2;
  return loader->progress();
}

}  // namespace LoadUtil
