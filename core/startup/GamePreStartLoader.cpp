/*
 * Loads the local configuration, a loading background and the bundles of preLoadList, one after
 * the other, before the start-up load begins. PreStartLoader drives the work: LocalUrl turns each
 * path into a URL and a record name, and LoadBundle turns that URL into a bundle or none. What
 * loads is kept in bundleDic and md5NameDic under its asset path; GameStartLoader later compares
 * those names with the current ones to decide what must be loaded again. The configuration has to
 * come first, because the choice of background reads "auditTime" from it.
 */
#include "core/startup/GamePreStartLoader.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetReference.h"
#include "assets/AssetVersion.h"
#include "assets/UpdateAssetHelp.h"
#include "assets/GameLoader.h"
#include "assets/loading/LoadingUI.h"
#include "core/base/GameVars.h"
#include "core/config/LocalGameConfig.h"
#include "core/lua/CachedFiles.h"
#include "engine/assets/Texture2D.h"
#include "engine/http/DownloadHandler.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "platform/EnumPrintDotType.h"
#include "platform/PrintDotManager.h"
#include "platform/bridge/BridgeControl.h"

namespace {

std::string Seconds(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", s);
  return b;
}

// "yyyy-MM-dd HH:mm:ss" exactly, as local time; false when the text has another form.
bool ParseLocalTime(const std::string& text, std::time_t* out) {
  // kForm has 19 characters as well, so this test lets the loop index both strings with the same
  // position.
  if (text.size() != 19) return false;
  static const char kForm[] = "dddd-dd-dd dd:dd:dd";
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the form takes any digit; every other character must match itself. After the loop
    // each std::stoi below sees digits only and cannot throw.
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return false;
  }
  std::tm tm{};
  auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  // std::tm counts years from 1900 and months from 0, so "2025-03-09" gives 125, 2 and 9.
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(5, 2) - 1;
  tm.tm_mday = num(8, 2);
  tm.tm_hour = num(11, 2);
  tm.tm_min = num(14, 2);
  tm.tm_sec = num(17, 2);
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  // Month "00" becomes -1 and passes this test; mktime then turns it into December of the year
  // before, and the month comparison below rejects it.
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
    return false;
  // mktime normalises its argument, so it works on a copy: "2025-02-30" comes back as 2 March
  // while tm keeps the day and month as written for the comparison.
  std::tm check = tm;
  std::time_t t = std::mktime(&check);
  if (t == static_cast<std::time_t>(-1)) return false;
  // A day that does not exist in its month ("2025-02-30") is not a date of that form.
  if (check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon) return false;
  *out = t;
  return true;
}

// The result names both the bundle file and the texture inside it: "gm" gives "gm_loading_1".
std::string TextureName(const std::string& channel) { return channel + "_loading_" + std::to_string(1); }
std::string TexturePath(const std::string& textureName) { return "Texture/Loading/" + textureName + ".tavno3d"; }

}  // namespace

// Without an AssetVersion the path itself serves as the name. md5Name is filled in either case,
// wherever the file is then found.
std::string GamePreStartLoader::LocalUrl(const std::string& path, std::string* md5Name) {
  std::string name = path;
  if (AssetVersion* v = AssetVersion::instance()) name = v->GetMd5Name(path);
  if (md5Name) *md5Name = name;
  std::error_code ec;
  std::string cached = GameVars::localCacheAssetPath + name;
  // The error code overload keeps a failed file check from throwing; it counts as no cached copy,
  // and the package URL is returned.
  if (!GameVars::localCacheAssetPath.empty() && std::filesystem::is_regular_file(cached, ec))
    return GameVars::fileStr + cached;
  return GameVars::streamingAssetUrl + name;
}

void GamePreStartLoader::ResetForTest() {
  bundleDic.clear();
  md5NameDic.clear();
  loadingAsset.reset();
}

engine::Task GamePreStartLoader::LoadLocalConfig() {
  // A cache copy is used only when its bytes match a verified record; a refused copy is gone and
  // the configuration is read as without it.
  std::string cached = CachedFiles::CachePath(LocalGameConfig::FILE_NAME);
  // An empty path, a file that does not open and a refused copy all fall through to the ordinary
  // read at the end.
  if (!cached.empty()) {
    std::ifstream in(cached, std::ios::binary);
    if (in) {
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The check gets the very bytes that are then handed on as JSON, so the file is not read a
      // second time between check and use.
      if (UpdateAssetHelp::CheckCachedFile(LocalGameConfig::FILE_NAME, bytes, cached)) {
        LocalGameConfig::SetJsonText(std::string(bytes.begin(), bytes.end()));
        co_return;
      }
    }
  }
  co_await LocalGameConfig::LocalGameConfigJson();
}

// Path and url are taken by value so that the coroutine keeps its own copies while it is
// suspended. The two outputs tell a failed request from one that finished without a bundle, a
// difference LoadLoadingTexture acts on.
engine::Task GamePreStartLoader::LoadBundle(std::string path, std::string url, engine::AssetBundlePtr* out,
                                            bool* requestFailed) {
  *out = nullptr;
  *requestFailed = false;
  auto request = engine::WebRequest::Get(url);
  // Scrambled bundles must arrive as raw bytes, since they have to be unscrambled before the
  // engine can read them; plain ones go straight to the bundle handler.
  if (GameVars::isAssetBundleEncrypt) request->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>());
  else request->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
  request->SendWebRequest();
  engine::AsyncOperationPtr op = request;
  co_await op;
  if (!request->error().empty()) {
    *requestFailed = true;
    request->Dispose();
    co_return;
  }
  if (GameVars::isAssetBundleEncrypt) {
    auto* buffer = request->downloadHandlerAs<engine::DownloadHandlerBuffer>();
    // The bytes are moved out before the request is disposed, because the handler belongs to the
    // request.
    std::vector<uint8_t> bytes = buffer ? buffer->TakeData() : std::vector<uint8_t>();
    request->Dispose();
    engine::Debug::LogWarning(path + " : Pre UnEncryptAsset");
    AssetBundleEncrypt::UnEncryptAsset(bytes, false);
    engine::Debug::LogWarning(path + " : Done UnEncryptAsset");
    engine::Debug::LogWarning(path + " : Pre LoadFromMemory");
    auto create = engine::AssetBundle::LoadFromMemoryAsync(std::move(bytes));
    engine::AsyncOperationPtr createOp = create;
    co_await createOp;
    *out = create->assetBundle;
  } else {
    auto* handler = request->downloadHandlerAs<engine::DownloadHandlerAssetBundle>();
    *out = handler ? handler->assetBundle() : nullptr;
    request->Dispose();
  }
}

// Bundles are awaited one at a time in list order. One that fails is logged and skipped, so the
// end of this task does not mean that all of them are present.
engine::Task GamePreStartLoader::PreStartLoader() {
  // With raw resources there are no bundles to pre-load; the task still waits one frame before it
  // ends.
  if (GameVars::isLoadRawRes) {
    co_await engine::NextFrame{};
    co_return;
  }
  co_await LoadLocalConfig();
  co_await LoadLoadingTexture();

  for (const std::string& path : preLoadList) {
    std::string md5;
    std::string url = LocalUrl(path, &md5);
    engine::Debug::LogWarning(path + " |:| " + md5);
    engine::Debug::Log("Download Pre : " + path);
    double started = engine::Time::realtimeSinceStartupAsDouble();
    engine::AssetBundlePtr bundle;
    bool failed = false;
    co_await LoadBundle(path, url, &bundle, &failed);
    if (failed) {
      engine::Debug::LogError("加载资源错误：" + url);
      continue;
    }
    engine::Debug::Log("Download Done :  " + path + " ! UseT : " + Seconds(engine::Time::realtimeSinceStartupAsDouble() - started));
    // Nothing is recorded for this path, so FilterList finds no pre-loaded name to match and does
    // not treat it as already loaded.
    if (!bundle) {
      std::string text = ">>>>>没有加载到资源bundle：" + url;
      if (GameVars::isDebug) engine::Debug::LogError(text);
      else engine::Debug::LogWarning(text);
      continue;
    }
    if (path == loadingBundlePath) {
      engine::Debug::Log(path + " : Pre LoadAsset");
      if (auto view = bundle->LoadAsset<engine::Template>("LoadingUI")) loadingAsset = view;
      engine::Debug::Log(path + " : Done LoadAsset");
    }
    // The bundle, its name and the shared loader's entry belong together: FilterList drops a path
    // from the start-up load on the strength of the name alone, and later loads then depend on the
    // loader's entry.
    bundleDic[path] = bundle;
    md5NameDic[path] = md5;
    if (GameVars::loader) GameVars::loader->data[LoadUtil::LoaderTools::ConvertUrl(path)] = LoadUtil::AssetReference::Create(bundle);
  }
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE_END);
  co_await engine::NextFrame{};
}

engine::Task GamePreStartLoader::LoadLoadingTexture() {
  std::string channel = "gm";
  if (GameVars::isUseSdkLogin) {
    if (PluginsBridge::BridgeControl* bridge = PluginsBridge::BridgeControl::Instance()) channel = bridge->getMainChannel();
  }
  std::optional<std::string> auditTime = LocalGameConfig::GetValue("auditTime");
  std::time_t audit = 0;
  // While the clock is before auditTime, "gm" becomes "gm_audit" and the texture
  // "gm_audit_loading_1". A missing or malformed time leaves the channel as it is.
  if (auditTime && ParseLocalTime(*auditTime, &audit) && std::time(nullptr) < audit) channel += "_audit";

  std::string textureName = TextureName(channel);
  // Only a failed request leads to the second attempt, which asks for "gm_loading_1" without the
  // channel or the audit suffix. A request that succeeds without a bundle ends the search.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) textureName = TextureName("gm");
    std::string path = TexturePath(textureName);
    std::string md5;
    std::string url = LocalUrl(path, &md5);
    engine::Debug::Log("Download Pre : " + url);
    engine::Debug::Log(std::string("LoadLoadingTexture mode : ") + (GameVars::isAssetBundleEncrypt ? "bytes" : "bundle"));
    double started = engine::Time::realtimeSinceStartupAsDouble();
    engine::AssetBundlePtr bundle;
    bool failed = false;
    co_await LoadBundle(path, url, &bundle, &failed);
    if (failed) continue;
    engine::Debug::Log("Download Done :  " + path + " ! UseT : " + Seconds(engine::Time::realtimeSinceStartupAsDouble() - started));
    if (!bundle) co_return;
    bundleDic[path] = bundle;
    md5NameDic[path] = md5;
    // If the bundle lacks the texture, loadingTexture1 keeps its earlier value, but the bundle
    // stays registered in the maps.
    if (auto texture = bundle->LoadAsset<engine::Texture2D>(textureName)) LoadingUI::loadingTexture1 = texture;
    co_return;
  }
}
