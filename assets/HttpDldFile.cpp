#include "assets/HttpDldFile.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "assets/AssetVersion.h"
#include "assets/Helps.h"
#include "assets/HttpHelp.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace {
std::string Fmt(std::string f, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string key = "{" + std::to_string(i) + "}";
    if (auto p = f.find(key); p != std::string::npos) f.replace(p, key.size(), args[i]);
  }
  return f;
}

uint32_t MillisecondOfDay() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}
}  // namespace

HttpDldFile* HttpDldFile::instance() {
  static engine::Ref<HttpDldFile> ins;
  if (!ins) ins = GameVars::getCommonObj()->GetOrAddComponent<HttpDldFile>();
  return ins.get();
}

HttpDldFile::HttpDldFile() : random(MillisecondOfDay()) {}

std::string HttpDldFile::RemoteUrl(const com::orbix::proto::FileVersion& e) {
  return HttpHelp::rootUrl + "/ver/" + std::to_string(e.version()) + "/" + e.filemd5name();
}

std::string HttpDldFile::FinalPath(const com::orbix::proto::FileVersion& e) {
  return GameVars::localCacheAssetPath + e.filemd5name();
}

void HttpDldFile::Load(const std::string& url, CompleteFn completeLoad, ErrorFn iOErrorLoad) {
  auto entry = AssetVersion::instance()->GetServerFileInfo(url);
  if (!entry) {
    if (iOErrorLoad) iOErrorLoad(url, "FileVersion == null");
    return;
  }
  auto info = std::make_shared<DownloadInfo>();
  info->url = entry->filename();
  info->completeLoad = std::move(completeLoad);
  info->iOErrorLoad = std::move(iOErrorLoad);
  info->fileInfo = entry;
  mWaitDownloadInfos.push_back(info);
  engine::Debug::Log(Fmt("Download File : {0}", {AssetVersion::instance()->GetRemoteUrl(url).value_or("")}));
}

float HttpDldFile::GetProgressByUrl(const std::string& url) const {
  return mCurrentInfo && mCurrentInfo->url == url ? currentPercent : 0.0f;
}

void HttpDldFile::Update() {
  if (!isBusy) {
    if (mCurrentInfo) {
      auto info = std::move(mCurrentInfo);
      mCurrentInfo.reset();
      ReportEnd(*info);
    }
    if (!isBusy && !mCurrentInfo) TakeNext();
  }
  float now = engine::Time::realtimeSinceStartup();
  if (isInvalid && now - lastSaveTime > VersionSaveInterval) {
    isInvalid = false;
    lastSaveTime = now;
    AssetVersion::instance()->SaveLocalVersionFile();
  }
}

void HttpDldFile::TakeNext() {
  if (mWaitDownloadInfos.empty()) return;
  mCurrentInfo = mWaitDownloadInfos.front();
  mWaitDownloadInfos.pop_front();
  currentPercent = 0;
  if (AssetVersion::instance()->IsAssetNeedUpdate(mCurrentInfo->url)) {
    isBusy = true;
    StartCoroutine(DownloadTask(mCurrentInfo));
  }
}

void HttpDldFile::ReportEnd(DownloadInfo& info) {
  if (info.errorString.empty()) {
    if (info.completeLoad) info.completeLoad(info.url);
    AssetVersion::instance()->UpdateLocalMD5(info.url);
    return;
  }
  if (info.iOErrorLoad) info.iOErrorLoad(info.url, info.errorString);
  std::vector<std::string> body{info.url, info.fileInfo ? RemoteUrl(*info.fileInfo) : std::string(), info.errorString};
  if (AppFacade* f = AppFacade::instance()) f->SendNotification(NoticeConst::HTTP_DOWNLOAD_FILE_FAILED, body);
  LuaFacade::SendNotification(NoticeConst::HTTP_DOWNLOAD_FILE_FAILED, body);
}

engine::Task HttpDldFile::DownloadTask(std::shared_ptr<DownloadInfo> info) {
  const auto& entry = *info->fileInfo;
  std::string unsafe;
  if (!AssetVersion::IsSafeEntry(entry, &unsafe)) {
    // Names from a record become cache paths: refuse anything but a plain MD5 file name.
    engine::Debug::LogError("HttpDldFile refused " + info->url + ": " + unsafe);
    info->errorString = "unsafe version entry: " + unsafe;
    isBusy = false;
    co_return;
  }
  const std::string finalPath = FinalPath(entry);
  const std::string tmpPath = finalPath + "_TMP";
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string url = RemoteUrl(entry);
    if (attempt >= 2) url += "?ver=" + std::to_string(random.Next());
    std::error_code ec;
    std::filesystem::remove(tmpPath, ec);
    if (std::filesystem::exists(finalPath, ec)) {
      engine::Debug::Log(Fmt("Already Dowload File {0} to {1}", {info->url, finalPath}));
      AssetVersion::instance()->UpdateLocalMD5(info->url);
      isInvalid = true;
      isBusy = false;
      co_return;
    }
    info->errorString.clear();
    auto req = engine::WebRequest::Get(url);
    req->timeout = downloadTimeout;
    // The digest of the temporary file is computed while its bytes stream in.
    req->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(tmpPath, true, true));
    req->SendWebRequest();
    while (!req->isDone()) {
      currentPercent = req->downloadProgress();
      co_await engine::NextFrame{};
    }
    currentPercent = 1;
    if (req->error().empty()) {
      std::string md5 = req->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex();
      req->Dispose();
      if (md5 == AssetVersion::GetRealMd5(entry.filemd5name())) {
        std::filesystem::rename(tmpPath, finalPath, ec);
        if (!ec) {
          engine::Debug::Log(Fmt("Write Server File {0} to {1}", {info->url, finalPath}));
          AssetVersion::instance()->UpdateLocalMD5(info->url);
          isInvalid = true;
          isBusy = false;
          co_return;
        }
        info->errorString = "cannot move " + tmpPath + ": " + ec.message();
      } else {
        if (attempt == 3)
          engine::Debug::LogError(
              Fmt("local file : {0}, md5 : {1}, fmd5 : {2}", {tmpPath, entry.filemd5name(), md5}));
        info->errorString = "File md5 not the same.";
      }
      std::filesystem::remove(tmpPath, ec);
    } else {
      info->errorString = req->error();
      req->Abort();
      req->Dispose();
      std::filesystem::remove(tmpPath, ec);
    }
  }
  isBusy = false;
}
