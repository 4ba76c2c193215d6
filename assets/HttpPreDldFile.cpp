#include "assets/HttpPreDldFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "assets/AssetVersion.h"
#include "assets/Helps.h"
#include "assets/HttpDldFile.h"
#include "core/base/GameVars.h"
#include "engine/http/Network.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/GameObject.h"

HttpPreDldFile* HttpPreDldFile::instance() {
  static engine::Ref<HttpPreDldFile> ins;
  if (!ins) ins = GameVars::getCommonObj()->GetOrAddComponent<HttpPreDldFile>();
  return ins.get();
}

void HttpPreDldFile::Load(const std::vector<FileVersionPtr>& downLoadDatas, const std::string&, int64_t totleSize,
                          std::function<void()> callBack,
                          std::function<void(const std::vector<std::string>&)> errorCallBack) {
  _downLoadList = downLoadDatas;
  _waitingLoadList.clear();
  _completeCallBack = std::move(callBack);
  _errorCallBack = std::move(errorCallBack);
  maxLoadSize = totleSize;
  on_ = true;
}

float HttpPreDldFile::downloadProgress() const {
  if (maxLoadSize <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(currDownloadSize()) / static_cast<double>(maxLoadSize));
}

int64_t HttpPreDldFile::currDownloadSize() const {
  int64_t sum = 0;
  for (const auto& [entry, req] : tavnoWebList)
    sum += static_cast<int64_t>(static_cast<double>(req->downloadProgress()) * entry->size());
  return sum + _baseLoadSize;
}

bool HttpPreDldFile::NeedLoad(const com::orbix::proto::FileVersion& fv) const {
  for (const auto& [entry, req] : tavnoWebList)
    if (entry->filemd5name() == fv.filemd5name()) return false;
  return true;
}

void HttpPreDldFile::Update() {
  if (!on_) return;
  if (engine::Network::internetReachability() == engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("HttpPreDldFile isStopLoading " + std::string(_isStopLoading ? "True" : "False"));
    _isStopLoading = true;
    return;
  }
  if (_isStopLoading) {
    Recover();
    _isStopLoading = false;
  }
  StartDownloads();
  CheckFinished();
}

void HttpPreDldFile::StartDownloads() {
  // A task that ends before its first wait reports back from inside this loop: no nesting.
  if (starting_) return;
  starting_ = true;
  const bool reachable = engine::Network::internetReachability() != engine::NetworkReachability::NotReachable;
  while (on_ && reachable && !_isStopLoading && _loadingCount < _maxLoadingCount && !_downLoadList.empty()) {
    ++_loadingCount;
    FileVersionPtr entry = _downLoadList.front();
    _downLoadList.erase(_downLoadList.begin());
    running_.insert(entry);
    StartCoroutine(DownloadTask(entry));
  }
  starting_ = false;
}

void HttpPreDldFile::Recover() {
  engine::Debug::Log("HttpPreDldFile recover, waiting files : " + std::to_string(_waitingLoadList.size()));
  for (const auto& e : _waitingLoadList)
    if (!running_.count(e) && std::find(_downLoadList.begin(), _downLoadList.end(), e) == _downLoadList.end()) _downLoadList.push_back(e);
  _waitingLoadList.clear();
}

void HttpPreDldFile::RemoveWaiting(const FileVersionPtr& entry) {
  _waitingLoadList.erase(std::remove(_waitingLoadList.begin(), _waitingLoadList.end(), entry), _waitingLoadList.end());
}

void HttpPreDldFile::OnLoadDownDone(const FileVersionPtr& entry, bool ok) {
  // _loadingCount counts the tasks that run; each ends here exactly once.
  --_loadingCount;
  running_.erase(entry);
  if (!ok) {
    if (std::find(_waitingLoadList.begin(), _waitingLoadList.end(), entry) == _waitingLoadList.end())
      _waitingLoadList.push_back(entry);
    StartDownloads();
    CheckFinished();
    return;
  }
  RemoveWaiting(entry);
  _baseLoadSize += entry->size();
  bool last = _loadingCount <= 0 && _downLoadList.empty() && _waitingLoadList.empty();
  if (last) {
    on_ = false;
    if (_completeCallBack) _completeCallBack();
  }
  AssetVersion::instance()->UpdateLocalMD5(entry->filename());
  // The freed slot takes the next file in this frame.
  if (!last) StartDownloads();
}

void HttpPreDldFile::CheckFinished() {
  if (!on_ || _loadingCount > 0 || !_downLoadList.empty() || _waitingLoadList.empty() || _isStopLoading) return;
  // Drained with files that failed for good: not counted as downloaded, reported once.
  on_ = false;
  std::vector<std::string> failed;
  for (const auto& e : _waitingLoadList) failed.push_back(e->filename());
  engine::Debug::LogError("HttpPreDldFile: " + std::to_string(failed.size()) + " files failed to download");
  if (_errorCallBack) _errorCallBack(failed);
}

engine::Task HttpPreDldFile::DownloadTask(FileVersionPtr entry) {
  std::string unsafe;
  if (!AssetVersion::IsSafeEntry(*entry, &unsafe)) {
    engine::Debug::LogError("HttpPreDldFile refused " + entry->filename() + ": " + unsafe);
    OnLoadDownDone(entry, false);
    co_return;
  }
  const std::string finalPath = HttpDldFile::FinalPath(*entry);
  const std::string tmpPath = finalPath + "_TMP";
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Files with equal content share one cached file: wait until no other request fetches it.
    while (!NeedLoad(*entry)) co_await engine::NextFrame{};
    std::string url = HttpDldFile::RemoteUrl(*entry);
    if (attempt == 1) url += "?ver=" + std::to_string(static_cast<int>(engine::Random::shared().NextDouble() * 100000));
    std::error_code ec;
    std::filesystem::remove(tmpPath, ec);
    if (std::filesystem::exists(finalPath, ec)) {
      engine::Debug::Log("Already Dowload File " + entry->filename() + " to " + finalPath);
      OnLoadDownDone(entry, true);
      co_return;
    }
    auto req = engine::WebRequest::Get(url);
    req->timeout = HttpDldFile::downloadTimeout;
    // The digest of the temporary file is computed while its bytes stream in.
    req->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(tmpPath, true, true));
    req->SendWebRequest();
    tavnoWebList[entry] = req;
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    if (req->error().empty()) {
      std::string md5 = req->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex();
      req->Dispose();
      if (md5 == AssetVersion::GetRealMd5(entry->filemd5name())) {
        // Synced and renamed on a worker while the other downloads go on; the entry stays listed
        // until then, so no other request writes its "_TMP" file meanwhile.
        auto commit = std::make_shared<std::pair<bool, std::string>>();
        auto committing = engine::WorkerPool::RunAsync([commit, tmpPath, finalPath] {
          commit->first = engine::AtomicFile::CommitFile(tmpPath, finalPath, &commit->second);
        });
        co_await committing;
        tavnoWebList.erase(entry);
        if (commit->first) {
          engine::Debug::Log("Write Server File " + entry->filename() + " to " + finalPath);
          OnLoadDownDone(entry, true);
          co_return;
        }
        engine::Debug::LogError("HttpPreDldFile cannot move " + tmpPath + ": " + commit->second);
      } else {
        engine::Debug::LogWarning("HttpPreDldFile md5 mismatch : " + entry->filename());
      }
    } else {
      engine::Debug::LogWarning("HttpPreDldFile error : " + entry->filename() + " : " + req->error());
      req->Abort();
      req->Dispose();
    }
    tavnoWebList.erase(entry);
    std::filesystem::remove(tmpPath, ec);
    if (std::find(_waitingLoadList.begin(), _waitingLoadList.end(), entry) == _waitingLoadList.end())
      _waitingLoadList.push_back(entry);
  }
  OnLoadDownDone(entry, false);
}
