/*
 * Runs load requests in two stages. Requests wait in queue_LoadDataItem until NewLoad begins them
 * by priority; BeginLoad then turns the urls that are neither cached nor already loading into
 * loaders, which wait in loaderArr until LoadNext finds a free connection. When a loader ends,
 * CompleteEvent or IOErrorEvent frees its connection and counts down each begun request whose
 * dicUrl holds the key; a request that reaches zero goes to CompleteLoad, which runs its callback
 * and begins further requests. Cache and lookup keys are lower-case, while the url as requested is
 * kept for the address.
 */
#include "assets/LoaderTools.h"

#include <algorithm>

#include "assets/AssetContainer.h"
#include "assets/AssetsManager.h"
#include "core/base/LogEnableVars.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"

namespace LoadUtil {

namespace {
// Takes everything from the first dot, not the last, so "ui/Main.Bundle.tavno3d" gives
// ".bundle.tavno3d" and is told apart from a plain ".tavno3d".
std::string ExtensionOf(const std::string& url) {
  size_t dot = url.find('.');
  return dot == std::string::npos ? std::string() : LoaderTools::ConvertUrl(url.substr(dot));
}
}  // namespace

LoaderTools::LoaderTools() { InitLoader(); }

LoaderTools::~LoaderTools() { *alive_ = false; }

void LoaderTools::InitLoader() {
  AddLoaders([] { return std::make_shared<AssetContainerLoader>(); }, {".bundle.tavno3d"});
  AddLoaders([] { return std::make_shared<AssetBundleLoader>(); }, {".tavno3d"});
}

// Lookup uses the lower-case extension, so entries must be given in lower case with the leading
// dot; a repeated extension replaces the earlier factory.
void LoaderTools::AddLoaders(LoaderFactory factory, const std::vector<std::string>& extensions) {
  for (const auto& e : extensions) dic_loader[e] = factory;
}

std::string LoaderTools::ConvertUrl(const std::string& url) { return engine::StringUtil::ToLower(url); }

LoadDataItemPtr LoaderTools::Load(const std::string& url, Callback fnComplete, ProgressCallback fnLoading,
                                  Callback fnStartLoad, ErrorCallback fnLoadError, int priority, int maxTry,
                                  bool isManuallyGC) {
  return Load(std::vector<std::string>{url}, std::move(fnComplete), std::move(fnLoading), std::move(fnStartLoad),
              std::move(fnLoadError), priority, maxTry, isManuallyGC);
}

LoadDataItemPtr LoaderTools::Load(const std::vector<std::string>& urls, Callback fnComplete, ProgressCallback fnLoading,
                                  Callback fnStartLoad, ErrorCallback fnLoadError, int priority, int maxTry,
                                  bool isManuallyDestroy) {
  auto item = std::make_shared<LoadDataItem>();
  item->urlArr = urls;
  item->fnComplete = std::move(fnComplete);
  item->fnLoading = std::move(fnLoading);
  item->fnStartLoad = std::move(fnStartLoad);
  item->fnLoadError = std::move(fnLoadError);
  item->priority = priority;
  item->maxTry = maxTry;
  if (isManuallyDestroy) AssetsManager::AddManuallyDestroyUrls(urls);
  LoadItem(item);
  return item;
}

bool LoaderTools::RefuseEmptyUrls(const LoadDataItemPtr& item) {
  if (std::none_of(item->urlArr.begin(), item->urlArr.end(), [](const std::string& u) { return u.empty(); }))
    return false;
  // A request with an empty url would never end: it fails at once, nothing of it is loaded.
  engine::Debug::LogError("加载路径为空");
  item->hasLoadError = true;
  item->loadFailureUrls = std::vector<std::string>{""};
  nowLoadData = item;
  if (item->fnLoadError) item->fnLoadError(*item->loadFailureUrls);
  item->Clear();
  return true;
}

void LoaderTools::LoadItem(const LoadDataItemPtr& item) {
  if (RefuseEmptyUrls(item)) return;
  queue_LoadDataItem.push_back(item);
  NewLoad();
}

// Holds back only requests not yet begun: loaders already in loaderArr go on starting as
// connections free up. Passing false begins queued requests at once, as far as connections allow.
void LoaderTools::PauseLoad(bool pause) {
  isPauseLoad = pause;
  NewLoad();
}

// Removes a request only while it is still queued, without running any of its callbacks; once
// begun it gives false and the load goes on.
bool LoaderTools::StopLoad(const LoadDataItemPtr& item) {
  auto it = std::find(queue_LoadDataItem.begin(), queue_LoadDataItem.end(), item);
  if (it == queue_LoadDataItem.end()) return false;
  queue_LoadDataItem.erase(it);
  return true;
}

std::unordered_set<std::string> LoaderTools::GetNowLoadUrls() const {
  std::unordered_set<std::string> out;
  for (const auto& item : now_loadItems)
    for (const auto& u : item->urlArr) out.insert(ConvertUrl(u));
  return out;
}

bool LoaderTools::isFull() const { return curConnect >= maxConnect; }

void LoaderTools::NewLoad() {
  if (isPauseLoad) return;
  // Sorted again on each pass, because BeginLoad can run callbacks that queue more requests. A
  // request may hold more urls than there are free connections; the rest wait in loaderArr.
  while (!isFull() && !queue_LoadDataItem.empty()) {
    // Higher priority first; equal priorities keep their queued order.
    std::stable_sort(queue_LoadDataItem.begin(), queue_LoadDataItem.end(),
                     [](const LoadDataItemPtr& a, const LoadDataItemPtr& b) { return a->priority > b->priority; });
    LoadDataItemPtr item = queue_LoadDataItem.front();
    queue_LoadDataItem.erase(queue_LoadDataItem.begin());
    BeginLoad(item);
  }
}

std::shared_ptr<BaseLoader> LoaderTools::CreateLoaderFor(const std::string& url) {
  auto it = dic_loader.find(ExtensionOf(url));
  return it != dic_loader.end() ? it->second() : std::make_shared<UniversalLoader>();
}

void LoaderTools::BeginLoad(const LoadDataItemPtr& item) {
  now_loadItems.push_back(item);
  // Starts at the full url count and drops by one for each cached or repeated url. With {"A.x",
  // "a.x", "b.x"} and "b.x" cached it goes 3, 2, 1, and dicUrl holds only "a.x".
  item->nowCount = static_cast<int>(item->urlArr.size());
  item->dicUrl.clear();
  std::weak_ptr<bool> alive = alive_;
  for (const auto& url : item->urlArr) {
    std::string key = ConvertUrl(url);
    if (data.count(key) || item->dicUrl.count(key)) {
      --item->nowCount;
      continue;
    }
    item->dicUrl.insert(key);
    // A load that another request already queued or started is shared: the key in dicUrl is enough
    // for its end to count this request down too. The loader keeps the maxTry of the request that
    // created it.
    auto existing = now_dicUrls.find(key);
    if (existing != now_dicUrls.end()) {
      auto waiting = std::find(loaderArr.begin(), loaderArr.end(), existing->second);
      if (waiting != loaderArr.end()) {
        auto l = *waiting;
        loaderArr.erase(waiting);
        loaderArr.push_back(l);
      }
      continue;
    }
    auto loader = CreateLoaderFor(url);
    loader->behaviour = this;
    loader->maxTry = item->maxTry;
    loader->OnCompleteEvent = [this, alive](BaseLoader* s, const EventLoaderArgs& a) {
      if (!alive.expired()) CompleteEvent(s, a);
    };
    loader->OnIOErrorEvent = [this, alive](BaseLoader* s, const EventLoaderArgs& a) {
      if (!alive.expired()) IOErrorEvent(s, a);
    };
    now_dicUrls[key] = loader;
    now_dicLoaders[loader.get()] = url;
    loaderArr.push_back(loader);
  }
  item->curloadCount = item->nowCount;
  if (item->fnStartLoad) {
    _curPer = 0;
    nowLoadData = item;
    item->fnStartLoad();
  }
  if (item->nowCount != 0) {
    if (item->fnLoading) isTotalPro = true;
    RunLoad();
  } else {
    // Nothing to wait for, because the urls are all cached or the list is empty: the request ends
    // at once.
    CompleteLoad(item);
  }
}

void LoaderTools::RunLoad() {
  while (LoadNext()) {
  }
}

void LoaderTools::StartLoader(const std::shared_ptr<BaseLoader>& loader) {
  loader->Load(GetFullUrl(BaseUrl, loader->loadKey));
}

bool LoaderTools::LoadNext() {
  if (isFull() || loaderArr.empty()) return false;
  // Counted before the load starts, so that a load ending inside StartLoader gives back a
  // connection already taken. CompleteEvent and IOErrorEvent do the matching decrement.
  ++curConnect;
  auto loader = loaderArr.front();
  loaderArr.erase(loaderArr.begin());
  loader->loadKey = now_dicLoaders[loader.get()];
  StartLoader(loader);
  return true;
}

std::string LoaderTools::GetFullUrl(const std::string& rootUrl, const std::string& itemUrl) { return rootUrl + itemUrl; }

float LoaderTools::GetItemLoaderProgress(BaseLoader* loader) { return loader ? loader->progress() : 0.0f; }

void LoaderTools::CompleteEvent(BaseLoader* sender, const EventLoaderArgs&) {
  // Erasing the map entry below drops a reference to the loader; this one keeps it alive until the
  // method returns.
  auto keep = sender->shared_from_this();
  std::string url = now_dicLoaders[sender];
  std::string key = ConvertUrl(url);
  if (onLoadToolsHandle) onLoadToolsHandle(url);
  // Cached before RunLoad and CompleteLoad, so callbacks can read the value and requests begun by
  // them find it loaded.
  data[key] = AssetReference::Create(sender->data);
  sender->Clear();
  now_dicLoaders.erase(sender);
  now_dicUrls.erase(key);
  --curConnect;
  // A copy, because CompleteLoad removes the request from now_loadItems and callbacks may add
  // others. A request that ended meanwhile has an empty dicUrl and is skipped.
  auto snapshot = now_loadItems;
  RunLoad();
  for (const auto& item : snapshot) {
    if (!item->dicUrl.count(key)) continue;
    if (--item->nowCount == 0) CompleteLoad(item);
  }
}

void LoaderTools::IOErrorEvent(BaseLoader* sender, const EventLoaderArgs& args) {
  auto keep = sender->shared_from_this();
  std::string url = now_dicLoaders[sender];
  std::string key = ConvertUrl(url);
  sender->Clear();
  const std::string* text = std::any_cast<std::string>(&args.eventData);
  engine::Debug::LogWarning("载入失败~~~~~" + url + "  [" + (text ? *text : std::string()) + "]");
  --curConnect;
  now_dicLoaders.erase(sender);
  now_dicUrls.erase(key);
  auto snapshot = now_loadItems;
  RunLoad();
  for (const auto& item : snapshot) {
    if (!item->dicUrl.count(key)) continue;
    // One failure does not end the request: it waits for its other urls, and those that load stay
    // cached. Only at zero does CompleteLoad report the failed ones together.
    item->hasLoadError = true;
    if (!item->loadFailureUrls) item->loadFailureUrls.emplace();
    item->loadFailureUrls->push_back(url);
    if (--item->nowCount == 0) CompleteLoad(item);
  }
}

void LoaderTools::CompleteLoad(const LoadDataItemPtr& item) {
  auto it = std::find(now_loadItems.begin(), now_loadItems.end(), item);
  if (it != now_loadItems.end()) now_loadItems.erase(it);
  if (isTotalPro &&
      std::none_of(now_loadItems.begin(), now_loadItems.end(), [](const LoadDataItemPtr& i) { return bool(i->fnLoading); }))
    isTotalPro = false;
  UpdateItemProcess(item);
  nowLoadData = item;
  if (item->hasLoadError) {
    if (LogEnableVars::enableLoadLog) engine::Debug::LogWarning("队列加载失败,调用fnLoadError------- ");
    if (item->fnLoadError) item->fnLoadError(item->loadFailureUrls ? *item->loadFailureUrls : std::vector<std::string>{});
  } else if (item->fnComplete) {
    item->fnComplete();
  }
  item->Clear();
  NewLoad();
}

void LoaderTools::UpdateItemProcess(const LoadDataItemPtr& item) {
  if (!item->fnLoading) return;
  int failed = item->loadFailureUrls ? static_cast<int>(item->loadFailureUrls->size()) : 0;
  // Share of urls loaded, to which the loop adds the partial progress of those under way. With 4
  // urls, 1 loaded, 1 failed and 2 at 0.5, nowCount is 2, so (4 - 1 - 2) / 4 gives 0.25 and the
  // loop adds 0.25, in all 0.5.
  float p = item->curloadCount > 0
                ? static_cast<float>(item->curloadCount - failed - item->nowCount) / static_cast<float>(item->curloadCount)
                : 0.0f;
  if (item->curloadCount > 0) {
    for (const auto& key : item->dicUrl) {
      auto l = now_dicUrls.find(key);
      if (l != now_dicUrls.end()) p += GetItemLoaderProgress(l->second.get()) / static_cast<float>(item->curloadCount);
    }
  }
  // Covers a request whose urls were all cached, where curloadCount is 0 and p would stay 0. After
  // a failure the request ends below 1.
  if (item->nowCount == 0 && failed == 0) p = 1.0f;
  _curPer = p;
  nowLoadData = item;
  item->fnLoading(p);
}

void LoaderTools::Update() {
  if (!isTotalPro) return;
  auto snapshot = now_loadItems;
  for (const auto& item : snapshot) UpdateItemProcess(item);
}

// The key must already be in lower case; unlike GetData_Obj, nothing is converted here.
AssetValue LoaderTools::GetAssetData(const std::string& key) {
  auto it = data.find(key);
  if (it == data.end() || !it->second) return nullptr;
  return it->second->GetData();
}

AssetValue LoaderTools::GetData_Obj(const std::string& url) {
  AssetValue v = GetAssetData(ConvertUrl(url));
  if (!v) engine::Debug::LogError("GetData_Obj error : " + url);
  return v;
}

bool LoaderTools::IsLoadedData(const std::string& url) const { return data.count(ConvertUrl(url)) != 0; }

bool LoaderTools::IsLoadedUrls(const std::vector<std::string>& urls) const {
  for (const auto& u : urls)
    if (!IsLoadedData(u)) return false;
  return true;
}

bool LoaderTools::IsLoadedData_Fast(const std::string& key) const { return IsLoadedData(key); }

bool LoaderTools::DisposeData(const std::string& url, bool unLoadAllLoadObjects) {
  std::string key = ConvertUrl(url);
  if (keepMemBundle.count(key)) return false;
  // Held here so that the value outlives its cache entry and can still be unloaded or disposed.
  AssetValue value = GetAssetData(key);
  data.erase(key);
  if (auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(value)) {
    bundle->Unload(unLoadAllLoadObjects);
    return true;
  }
  if (auto c = std::dynamic_pointer_cast<AssetContainer>(value)) c->Dispose();
  return value != nullptr;
}

bool LoaderTools::SafeClearData(const std::string& url, bool unLoadAllLoadObjects) {
  if (now_dicUrls.count(ConvertUrl(url))) return false;
  return DisposeData(url, unLoadAllLoadObjects);
}

void LoaderTools::DisposeAllData(bool unLoadAllLoadObjects) {
  // Walks a copy of the keys, since DisposeData erases from data; keys in keepMemBundle survive.
  for (const auto& key : GetLoadedAllUrls()) DisposeData(key, unLoadAllLoadObjects);
}

std::vector<std::string> LoaderTools::GetLoadedAllUrls() const {
  std::vector<std::string> out;
  out.reserve(data.size());
  for (const auto& [k, v] : data) out.push_back(k);
  return out;
}

void LoaderTools::AddKeepMemBundleName(const std::string& url) { keepMemBundle.insert(ConvertUrl(url)); }
void LoaderTools::RemoveKeepMemBundleName(const std::string& url) { keepMemBundle.erase(ConvertUrl(url)); }

}  // namespace LoadUtil
