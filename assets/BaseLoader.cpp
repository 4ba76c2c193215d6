/*
 * Carries one load from url to cached value. Load picks a download handler and starts
 * ListenerLoad, which awaits the request and leads to OnCompleteHandler or OnIOErrorHandler, for
 * bundles by way of OnFileLoaded. The completion handlers fill `data` before RaiseComplete tells
 * the listener; the error handler either calls Load again or reports the error. Coroutines hold a
 * shared_ptr to their loader, so it outlives the waits even if its owner lets go.
 */
#include "assets/BaseLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetContainer.h"
#include "core/base/GameVars.h"
#include "core/base/LogEnableVars.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/Template.h"

namespace LoadUtil {
namespace {

// Extension from the last "." of the file name, in lower case.
std::string LastExt(const std::string& url) {
  // The folder part is cut first so that a dot in it does not count: "a.b/c" gives an empty
  // string, "x/Icon.PNG" gives ".png".
  size_t slash = url.find_last_of('/');
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : engine::StringUtil::ToLower(name.substr(dot));
}

std::string Ms(double ms) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", ms);
  return b;
}

}  // namespace

// ---- BaseLoader

void BaseLoader::Load(const std::string& url) {
  // Overrides call this first: the request is built from loadUrl, and a retry loads it again.
  loadUrl = url;
  if (LogEnableVars::enableLoadLog) engine::Debug::Log("加载资源【" + ClassName() + "】: " + url);
}

float BaseLoader::progress() {
  // With no request, or a failed one, the last stored value is returned, such as the 1 or 0 a
  // handler set.
  if (loader && loader->error().empty()) _progress = loader->downloadProgress();
  return _progress;
}

void BaseLoader::Clear() {
  // The events go first, so nothing that disposal sets off can reach a listener. `data` and
  // assetBundle stay as they are.
  OnIOErrorEvent = nullptr;
  OnCompleteEvent = nullptr;
  if (loader) loader->Dispose();
  loader.reset();
  behaviour.reset();
}

void BaseLoader::Run(engine::Task task) {
  // The behaviour component runs the task when there is one; otherwise the engine runs it
  // unattached.
  if (engine::Component* b = behaviour.get()) b->StartCoroutine(std::move(task));
  else engine::StartTask(std::move(task));
}

// shared_from_this throws unless a shared_ptr already owns the loader, so create loaders with
// make_shared.
void BaseLoader::ExecuteLoad() { Run(ListenerLoad(shared_from_this())); }

void BaseLoader::MakeBundleRequest() {
  loader = engine::WebRequest::Get(loadUrl);
  // An encrypted body is no readable bundle yet, so it is taken as bytes. OnFileLoaded reads the
  // same flag to pick the handler it asks for, so the flag must not change in between.
  if (GameVars::isAssetBundleEncrypt) loader->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>());
  else loader->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
}

engine::Task BaseLoader::ListenerLoad(std::shared_ptr<BaseLoader> /*self: keeps the loader alive*/) {
  // The local copy keeps this request alive if Clear or a retry replaces `loader` during the wait.
  auto req = loader;
  req->SendWebRequest();
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  co_await engine::NextFrame{};
  if (req->error().empty()) OnCompleteHandler();
  else OnIOErrorHandler();
}

engine::Task BaseLoader::OnFileLoaded(std::shared_ptr<BaseLoader> /*self: keeps the loader alive*/) {
  auto req = loader;
  engine::Debug::Log("BaseLoader OnFileLoaded : " + (req ? req->url() : loadUrl) + " : " + ClassName() + " : " +
                     (GameVars::isAssetBundleEncrypt ? "True" : "False"));
  if (GameVars::isAssetBundleEncrypt) {
    auto* buf = req ? req->downloadHandlerAs<engine::DownloadHandlerBuffer>() : nullptr;
    std::vector<uint8_t> bytes = buf ? buf->TakeData() : std::vector<uint8_t>();
    // Decoded in place, and before the next call, which takes the bytes over.
    AssetBundleEncrypt::UnEncryptAsset(bytes, false);
    // Kept in a member so that OnIOErrorHandler can read its error text.
    bundleCreateRequest = engine::AssetBundle::LoadFromMemoryAsync(std::move(bytes));
    co_await std::static_pointer_cast<engine::AsyncOperation>(bundleCreateRequest);
    co_await engine::NextFrame{};
    OnAsyncLoaded(bundleCreateRequest);
    co_return;
  }
  _progress = 1;
  auto* h = req ? req->downloadHandlerAs<engine::DownloadHandlerAssetBundle>() : nullptr;
  assetBundle = h ? h->assetBundle() : nullptr;
  if (assetBundle) OnCompleteHandler();
  else OnIOErrorHandler();
}

// Success needs a finished operation that holds a bundle; anything else goes to the error handler,
// which sets the progress back to 0.
void BaseLoader::OnAsyncLoaded(const std::shared_ptr<engine::AssetBundleCreateRequest>& op) {
  _progress = 1;
  if (op && op->isDone() && op->assetBundle) {
    assetBundle = op->assetBundle;
    OnCompleteHandler();
  } else {
    OnIOErrorHandler();
  }
}

void BaseLoader::RaiseComplete() {
  _progress = 1;
  // The event is copied before the call, so a listener may call Clear without destroying the
  // function that is running.
  if (auto ev = OnCompleteEvent) ev(this, EventLoaderArgs{});
}

void BaseLoader::OnCompleteHandler() { RaiseComplete(); }

// curTry starts at -1, so maxTry counts the retries. With maxTry 0 the first failure makes it 0
// and is reported; with 2, the failures giving 0 and 1 load again and the third is reported.
void BaseLoader::OnIOErrorHandler() {
  _progress = 0;
  ++curTry;
  if (curTry < maxTry) {
    Load(loadUrl);
    return;
  }
  // The request's own error comes first; "IOERROR" remains when no step below supplies a text.
  std::string err = loader && !loader->error().empty() ? loader->error() : "IOERROR";
  // A body that arrived but is not a bundle says why.
  if (loader && loader->error().empty()) {
    if (auto* h = loader->downloadHandlerAs<engine::DownloadHandlerAssetBundle>(); h && !h->bundleError().empty())
      err = h->bundleError();
    else if (bundleCreateRequest && !bundleCreateRequest->error.empty())
      err = bundleCreateRequest->error;
  }
  if (auto ev = OnIOErrorEvent) ev(this, EventLoaderArgs{err});
}

void BaseLoader::ExecuteLoadAssetAsync(const std::string& name, std::function<void()> done) {
  Run(LoadAssetTask(shared_from_this(), name, std::move(done)));
}

engine::Task BaseLoader::LoadAssetTask(std::shared_ptr<BaseLoader> /*self: keeps the loader alive*/, std::string name, std::function<void()> done) {
  // A local reference is needed because `done` may reset assetBundle, as AllComplete does, while
  // the unload at the end still uses the bundle.
  engine::AssetBundlePtr bundle = assetBundle;
  if (!bundle && loader)
    if (auto* h = loader->downloadHandlerAs<engine::DownloadHandlerAssetBundle>()) bundle = h->assetBundle();
  if (!bundle) {
    OnIOErrorHandler();
    co_return;
  }
  auto req = bundle->LoadAssetAsync(name);
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  data = req->asset;
  co_await engine::NextFrame{};
  if (done) done();
  bundle->Unload(false);
}

// ---- AssetBundleLoader

void AssetBundleLoader::AddKeepBundle(const std::string& folder) {
  // Lower case matches the folder built in OnCompleteHandler. That folder has no trailing "/", so
  // neither may this one.
  dicKeepBundle.insert(engine::StringUtil::ToLower(folder));
}
void AssetBundleLoader::AddAutoDecodeUrl(const std::string& folder) {
  dicAutoDecode.insert(engine::StringUtil::ToLower(folder));
}

// Cuts at the first dot, unlike LastExt: "ui/bag.v2.x" gives "bag".
std::string AssetBundleLoader::GetFileName(const std::string& url) {
  size_t slash = url.find_last_of('/');
  std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
  size_t dot = last.find('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

void AssetBundleLoader::Load(const std::string& url) {
  BaseLoader::Load(url);
  MakeBundleRequest();
  ExecuteLoad();
}

// Replaces the base version because a bundle must first be taken out of the response; OnFileLoaded
// then calls OnCompleteHandler.
engine::Task AssetBundleLoader::ListenerLoad(std::shared_ptr<BaseLoader> self) {
  auto req = loader;
  req->SendWebRequest();
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  if (req->error().empty()) co_await OnFileLoaded(self);
  else OnIOErrorHandler();
}

void AssetBundleLoader::AllComplete() {
  // Dropped before the event, so the listener finds the loader holding the asset and not its
  // bundle.
  assetBundle.reset();
  bundleCreateRequest.reset();
  RaiseComplete();
}

// Chooses between one asset and the whole bundle as the value. For the key "ui/bag/icon.x" the
// folder is "ui/bag" and the name "icon"; the bundle is asked for mainAssetName, then "icon". A
// folder in dicKeepBundle skips the search.
void AssetBundleLoader::OnCompleteHandler() {
  std::string name = GetFileName(loadKey);
  size_t slash = loadKey.find_last_of('/');
  std::string folder = engine::StringUtil::ToLower(slash == std::string::npos ? std::string() : loadKey.substr(0, slash));
  if (!dicKeepBundle.count(folder) && assetBundle) {
    for (const std::string& candidate : {mainAssetName, name}) {
      if (assetBundle->Contains(candidate)) {
        // Capturing a bare `this` works because LoadAssetTask holds a shared_ptr to the loader
        // until the callback has run.
        ExecuteLoadAssetAsync(candidate, [this] { AllComplete(); });
        return;
      }
    }
    if (dicAutoDecode.count(folder)) {
      std::vector<std::string> found;
      for (const auto& n : assetBundle->GetAllAssetNames()) {
        std::string ext = LastExt(n);
        if (ext == engine::AssetBundle::templateExtension || ext == ".png" || ext == ".jpg") found.push_back(n);
      }
      // Exactly one template or picture is an unambiguous choice. With none or several, the whole
      // bundle becomes the value.
      if (found.size() == 1) {
        size_t s = found[0].find_last_of('/');
        ExecuteLoadAssetAsync(s == std::string::npos ? found[0] : found[0].substr(s + 1), [this] { AllComplete(); });
        return;
      }
    }
  }
  // The bundle is not unloaded on this path, since it is itself the value handed over.
  data = assetBundle;
  assetBundle.reset();
  bundleCreateRequest.reset();
  RaiseComplete();
}

// ---- AssetContainerLoader

void AssetContainerLoader::Load(const std::string& url) {
  BaseLoader::Load(url);
  MakeBundleRequest();
  ExecuteLoad();
}

engine::Task AssetContainerLoader::ListenerLoad(std::shared_ptr<BaseLoader> self) {
  auto req = loader;
  req->SendWebRequest();
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  if (req->error().empty()) co_await OnFileLoaded(self);
  else OnIOErrorHandler();
}

// Building the container spans frames, so it runs as its own task and raises completion at its
// end.
void AssetContainerLoader::OnCompleteHandler() { Run(BuildContainer(shared_from_this())); }

engine::Task AssetContainerLoader::BuildContainer(std::shared_ptr<BaseLoader> /*self: keeps the loader alive*/) {
  co_await engine::NextFrame{};
  auto bundle = assetBundle;
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  std::vector<std::shared_ptr<engine::Template>> templates;
  // Assets that are not templates are dropped.
  for (auto& a : bundle->LoadAllAssets("template"))
    if (auto t = std::dynamic_pointer_cast<engine::Template>(a)) templates.push_back(t);
  auto t1 = Clock::now();
  auto container = std::make_shared<AssetContainer>();
  container->CreateAllAssets(templates, loadKey);
  auto t2 = Clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  // The first figure times reading the templates from the bundle, not the download, which ended
  // before t0.
  engine::Debug::Log("AssetContainerLoaderTime " + loadUrl + " bundleRequest: " + Ms(ms(t1 - t0)) +
                     ", CreateAllAssets : " + Ms(ms(t2 - t1)));
  // Comes after CreateAllAssets, which works on templates read from this bundle.
  bundle->Unload(false);
  assetBundle.reset();
  bundleCreateRequest.reset();
  data = container;
  co_await engine::NextFrame{};
  RaiseComplete();
}

// ---- UniversalLoader

void UniversalLoader::Load(const std::string& url) {
  BaseLoader::Load(url);
  // The type is judged by the extension at the very end of the url; one not listed below is loaded
  // as raw bytes.
  ext_ = LastExt(loadUrl);
  loader = engine::WebRequest::Get(loadUrl);
  if (ext_ == ".mp3" || ext_ == ".wav" || ext_ == ".ogg") {
    auto t = ext_ == ".mp3" ? engine::AudioType::MPEG : ext_ == ".wav" ? engine::AudioType::WAV : engine::AudioType::OGGVORBIS;
    loader->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAudioClip>(t));
  } else if (ext_ == ".jpg" || ext_ == ".png" || ext_ == ".tga" || ext_ == ".psd") {
    // The same condition must hold as in OnFileLoaded: an encrypted bundle falls through to the
    // byte buffer that is decoded there.
    loader->SetDownloadHandler(std::make_unique<engine::DownloadHandlerTexture>());
  } else if (ext_ == ".tavno3d" && !GameVars::isAssetBundleEncrypt) {
    loader->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
  } else {
    loader->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>());
  }
  ExecuteLoad();
}

engine::Task UniversalLoader::ListenerLoad(std::shared_ptr<BaseLoader> self) {
  auto req = loader;
  req->SendWebRequest();
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  if (!req->error().empty()) OnIOErrorHandler();
  else if (ext_ == ".tavno3d") co_await OnFileLoaded(self);
  else OnCompleteHandler();
}

// Finds the value by the kind of handler the request carries. The bundle test stands before the
// buffer test because an encrypted bundle also has a buffer, whose bytes OnFileLoaded has already
// taken.
void UniversalLoader::OnCompleteHandler() {
  if (auto* a = loader ? loader->downloadHandlerAs<engine::DownloadHandlerAudioClip>() : nullptr) {
    data = a->audioClip();
  } else if (auto* t = loader ? loader->downloadHandlerAs<engine::DownloadHandlerTexture>() : nullptr) {
    data = t->texture();
  } else if (ext_ == ".tavno3d") {
    data = assetBundle;
    assetBundle.reset();
  } else if (auto* b = loader ? loader->downloadHandlerAs<engine::DownloadHandlerBuffer>() : nullptr) {
    // An empty body still makes a RawBytes object, so it counts as a successful load.
    data = std::make_shared<RawBytes>(b->TakeData());
  }
  if (!data) {
    // A body that does not decode as its type is a failed load, not an empty value.
    OnIOErrorHandler();
    return;
  }
  RaiseComplete();
}

}  // namespace LoadUtil
