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
#include "engine/runtime/EscapeControl.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/GameObject.h"

namespace {
// Names, addresses and reasons from a record or a peer, fit for a log line.
std::string LogText(const std::string& text) { return engine::EscapeControl(text); }
}  // namespace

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
  reasons_.clear();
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
  // A file in flight counts the bytes received, short of its whole size: only a digest that
  // matched (StartCommit) counts it whole, so a body that then fails its digest never reads as done.
  for (const auto& [entry, req] : tavnoWebList) {
    const int64_t size = entry->size();
    if (size <= 0) continue;
    sum += std::min<int64_t>(static_cast<int64_t>(req->downloadedBytes()), size - 1);
  }
  return sum + _baseLoadSize;
}

bool HttpPreDldFile::NeedLoad(const com::orbix::proto::FileVersion& fv) const {
  for (const auto& [entry, req] : tavnoWebList)
    if (entry->filemd5name() == fv.filemd5name()) return false;
  return true;
}

bool HttpPreDldFile::Committing(const com::orbix::proto::FileVersion& fv) const {
  for (const auto& e : committing_)
    if (e->filemd5name() == fv.filemd5name()) return true;
  return false;
}

std::string HttpPreDldFile::FailureReason(const std::string& fileName) const {
  auto it = reasons_.find(fileName);
  return it == reasons_.end() ? std::string() : it->second;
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
    if (!running_.count(e) && !committing_.count(e) &&
        std::find(_downLoadList.begin(), _downLoadList.end(), e) == _downLoadList.end())
      _downLoadList.push_back(e);
  _waitingLoadList.clear();
}

void HttpPreDldFile::RemoveWaiting(const FileVersionPtr& entry) {
  _waitingLoadList.erase(std::remove(_waitingLoadList.begin(), _waitingLoadList.end(), entry), _waitingLoadList.end());
}

void HttpPreDldFile::Fail(const FileVersionPtr& entry, const std::string& reason) {
  reasons_[entry->filename()] = reason;
  if (std::find(_waitingLoadList.begin(), _waitingLoadList.end(), entry) == _waitingLoadList.end())
    _waitingLoadList.push_back(entry);
}

void HttpPreDldFile::OnLoadDownDone(const FileVersionPtr& entry, bool ok) {
  // _loadingCount counts the tasks that run; each ends here or in StartCommit exactly once.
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
  reasons_.erase(entry->filename());
  _baseLoadSize += entry->size();
  bool last = _loadingCount <= 0 && _downLoadList.empty() && _waitingLoadList.empty() && committing_.empty();
  if (last) {
    on_ = false;
    if (_completeCallBack) _completeCallBack();
  }
  AssetVersion* table = AssetVersion::instance();
  // Its file is on disk already: the record says so at once.
  if (table->UpdateLocalMD5(entry->filename())) table->SaveNow();
  // The freed slot takes the next file in this frame.
  if (!last) StartDownloads();
}

void HttpPreDldFile::StartCommit(const FileVersionPtr& entry, const std::string& tmpPath, const std::string& finalPath) {
  --_loadingCount;
  running_.erase(entry);
  committing_.insert(entry);
  _baseLoadSize += entry->size();
  engine::Ref<HttpPreDldFile> self(this);
  auto result = std::make_shared<std::pair<bool, std::string>>();
  // The data is synced before the rename, both on a worker: a kill leaves the old name or the new
  // file whole under it.
  engine::WorkerPool::Run(
      [result, tmpPath, finalPath] {
        result->first = engine::AtomicFile::SyncFile(tmpPath, &result->second) &&
                        engine::AtomicFile::Rename(tmpPath, finalPath, &result->second);
      },
      [self, entry, result, tmpPath] {
        if (HttpPreDldFile* d = self.get()) d->OnCommitted(entry, result->first, result->second, tmpPath);
      });
  // The freed slot takes the next file in this frame.
  StartDownloads();
}

void HttpPreDldFile::OnCommitted(const FileVersionPtr& entry, bool ok, const std::string& error,
                                 const std::string& tmpPath) {
  if (ok) {
    renamed_.push_back(entry);
    SyncRenamed();
    return;
  }
  engine::Debug::LogWarning("HttpPreDldFile cannot commit " + LogText(entry->filename()) + " : " + LogText(error));
  std::error_code ec;
  std::filesystem::remove(tmpPath, ec);
  committing_.erase(entry);
  _baseLoadSize -= entry->size();
  Fail(entry, "cannot be made durable: " + error);
  CheckFinished();
}

void HttpPreDldFile::SyncRenamed() {
  if (folderSyncRunning_ || renamed_.empty()) return;
  folderSyncRunning_ = true;
  std::vector<FileVersionPtr> batch;
  batch.swap(renamed_);
  const std::string folder = std::filesystem::path(HttpDldFile::FinalPath(*batch.front())).parent_path().string();
  engine::Ref<HttpPreDldFile> self(this);
  auto result = std::make_shared<std::pair<bool, std::string>>();
  engine::WorkerPool::Run([result, folder] { result->first = engine::AtomicFile::SyncFolder(folder, &result->second); },
                          [self, batch = std::move(batch), result]() mutable {
                            if (HttpPreDldFile* d = self.get()) d->OnFolderSynced(std::move(batch), result->first, result->second);
                          });
}

void HttpPreDldFile::OnFolderSynced(std::vector<FileVersionPtr> batch, bool ok, const std::string& error) {
  folderSyncRunning_ = false;
  for (const auto& e : batch) committing_.erase(e);
  if (!ok) {
    // The names may not last: the files stay out of date and are fetched again.
    engine::Debug::LogWarning("HttpPreDldFile cannot sync the cache folder : " + error);
    for (const auto& e : batch) {
      _baseLoadSize -= e->size();
      Fail(e, "cannot be made durable: " + error);
    }
    SyncRenamed();
    CheckFinished();
    return;
  }
  for (const auto& e : batch) {
    engine::Debug::Log("Write Server File " + LogText(e->filename()) + " to " + LogText(HttpDldFile::FinalPath(*e)));
    RemoveWaiting(e);
    reasons_.erase(e->filename());
  }
  const bool last = _loadingCount <= 0 && _downLoadList.empty() && _waitingLoadList.empty() && committing_.empty() &&
                    renamed_.empty();
  AssetVersion* table = AssetVersion::instance();
  for (size_t i = 0; i + 1 < batch.size(); ++i) table->UpdateLocalMD5(batch[i]->filename());
  if (last && on_) {
    on_ = false;
    if (_completeCallBack) _completeCallBack();
  }
  // The last file is marked current right after the completion callback.
  if (!batch.empty()) table->UpdateLocalMD5(batch.back()->filename());
  // The record names the batch at once, not ten frames later: a kill from here on keeps its files.
  if (!batch.empty()) table->SaveNow();
  if (!last) {
    SyncRenamed();
    StartDownloads();
    CheckFinished();
  }
}

void HttpPreDldFile::CheckFinished() {
  if (!on_ || _loadingCount > 0 || !_downLoadList.empty() || _waitingLoadList.empty() || _isStopLoading ||
      !committing_.empty())
    return;
  // Drained with files that failed for good: not counted as downloaded, reported once, each with
  // its reason.
  on_ = false;
  std::vector<std::string> failed;
  for (const auto& e : _waitingLoadList) {
    failed.push_back(e->filename());
    std::string why = FailureReason(e->filename());
    engine::Debug::LogError("HttpPreDldFile failed : " + LogText(e->filename()) + " (" + LogText(HttpDldFile::RemoteUrl(*e)) +
                            ") : " + (why.empty() ? "not downloaded" : LogText(why)));
  }
  engine::Debug::LogError("HttpPreDldFile: " + std::to_string(failed.size()) + " files failed to download");
  if (_errorCallBack) _errorCallBack(failed);
}

engine::Task HttpPreDldFile::DownloadTask(FileVersionPtr entry) {
  std::string unsafe;
  if (!AssetVersion::IsSafeEntry(*entry, &unsafe)) {
    engine::Debug::LogError("HttpPreDldFile refused " + LogText(entry->filename()) + ": " + LogText(unsafe));
    reasons_[entry->filename()] = "refused: " + unsafe;
    OnLoadDownDone(entry, false);
    co_return;
  }
  const std::string finalPath = HttpDldFile::FinalPath(*entry);
  const std::string tmpPath = finalPath + "_TMP";
  bool digestFailed = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Files with equal content share one cached file: wait until no other request fetches it and
    // no commit of it is under way.
    std::error_code ec;
    while (true) {
      while (!NeedLoad(*entry) || Committing(*entry)) co_await engine::NextFrame{};
      if (!std::filesystem::exists(finalPath, ec)) break;
      // A file already in the cache counts only when its digest matches.
      auto same = std::make_shared<bool>(false);
      co_await HttpDldFile::CheckCachedFile(*entry, finalPath, same);
      // Another request for the same file may have started meanwhile: wait for it first.
      if (!NeedLoad(*entry) || Committing(*entry)) continue;
      if (*same) {
        engine::Debug::Log("Already Dowload File " + LogText(entry->filename()) + " to " + LogText(finalPath));
        std::filesystem::remove(tmpPath, ec);
        OnLoadDownDone(entry, true);
        co_return;
      }
      engine::Debug::LogWarning("HttpPreDldFile: the cached file " + LogText(finalPath) + " of " +
                                LogText(entry->filename()) + " does not match its digest: downloading it again");
      std::filesystem::remove(finalPath, ec);
      break;
    }
    std::string url = HttpDldFile::RemoteUrl(*entry);
    if (attempt == 1) url += "?ver=" + std::to_string(static_cast<int>(engine::Random::shared().NextDouble() * 100000));
    std::filesystem::remove(tmpPath, ec);
    auto req = engine::WebRequest::Get(url);
    req->timeout = HttpDldFile::downloadTimeout;
    // A body that failed its digest may have left bytes in its connection: the retry opens its own.
    req->freshConnection = digestFailed;
    // The digest of the temporary file is computed while its bytes stream in.
    // The body is the entry's size: a longer one stops there, a declared length that differs at once.
    req->SetDownloadHandler(
        std::make_unique<engine::DownloadHandlerFile>(tmpPath, true, true, std::max<int64_t>(0, entry->size())));
    req->SendWebRequest();
    tavnoWebList[entry] = req;
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    std::string reason;
    if (req->error().empty()) {
      std::string md5 = req->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex();
      req->Dispose();
      const std::string want = AssetVersion::GetRealMd5(entry->filemd5name());
      if (md5 == want) {
        tavnoWebList.erase(entry);
        StartCommit(entry, tmpPath, finalPath);
        co_return;
      }
      reason = "md5 " + md5 + " differs from " + want;
      digestFailed = true;
      engine::Debug::LogWarning("HttpPreDldFile md5 mismatch : " + LogText(entry->filename()) + " : " + reason);
    } else {
      const long status = req->responseCode();
      reason = req->error();
      if (status >= 400 && reason.find(std::to_string(status)) == std::string::npos)
        reason = "HTTP " + std::to_string(status) + " " + reason;
      engine::Debug::LogWarning("HttpPreDldFile error : " + LogText(entry->filename()) + " : " + LogText(reason));
      req->Abort();
      req->Dispose();
    }
    tavnoWebList.erase(entry);
    std::filesystem::remove(tmpPath, ec);
    Fail(entry, reason);
  }
  OnLoadDownDone(entry, false);
}
