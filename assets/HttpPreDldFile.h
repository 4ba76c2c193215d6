#pragma once
// The bulk downloader of the hot update: up to ten files at once from the download list into the
// local cache, each through a "_TMP" file whose MD5 is computed as the body streams in, with one
// immediate retry (with a cache-buster). Pauses while the network is unreachable.
//
// A file's slot is freed as soon as its body is in and its digest matches; making it durable runs
// off that path: its "_TMP" file is synced and renamed under its MD5 name on the worker pool, and
// the renamed files of a batch share one sync of the cache folder. Only then is the entry marked
// current, so a version record written at any time names no file whose data and name are not on
// disk; the record, written last, is the commit point.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class HttpPreDldFile : public engine::Component {
 public:
  using FileVersionPtr = std::shared_ptr<com::orbix::proto::FileVersion>;

  static HttpPreDldFile* instance();

  // Downloads the list. callBack runs once when every file is in the cache. A file that fails its
  // retry (or cannot be made durable) stays out of date and on the waiting list; when the list has
  // drained with such files, errorCallBack runs with their file names instead of callBack, after
  // one error line per file naming it, its address and why it failed.
  void Load(const std::vector<FileVersionPtr>& downLoadDatas, const std::string& desFileDir, int64_t totleSize,
            std::function<void()> callBack, std::function<void(const std::vector<std::string>&)> errorCallBack = {});

  float downloadProgress() const;
  int64_t currDownloadSize() const;
  bool NeedLoad(const com::orbix::proto::FileVersion& fileVersion) const;
  // Whether the component is on (a list is being downloaded).
  bool isOn() const { return on_; }
  // Why a file of the last list failed (its last attempt's reason); empty when it did not.
  std::string FailureReason(const std::string& fileName) const;

  void Update() override;

  std::vector<FileVersionPtr> _downLoadList;
  std::vector<FileVersionPtr> _waitingLoadList;
  std::map<FileVersionPtr, engine::WebRequestPtr> tavnoWebList;
  std::function<void()> _completeCallBack;
  std::function<void(const std::vector<std::string>&)> _errorCallBack;
  int _loadingCount = 0;
  int _maxLoadingCount = 10;
  int64_t _baseLoadSize = 0;
  bool _isStopLoading = false;
  int64_t maxLoadSize = 0;

 private:
  engine::Task DownloadTask(FileVersionPtr entry);
  void OnLoadDownDone(const FileVersionPtr& entry, bool ok);
  // The body is in and its digest matches: the slot is freed and the commit starts.
  void StartCommit(const FileVersionPtr& entry, const std::string& tmpPath, const std::string& finalPath);
  void OnCommitted(const FileVersionPtr& entry, bool ok, const std::string& error, const std::string& tmpPath);
  // One folder sync for the files renamed since the last one, when none runs.
  void SyncRenamed();
  void OnFolderSynced(std::vector<FileVersionPtr> batch, bool ok, const std::string& error);
  void Fail(const FileVersionPtr& entry, const std::string& reason);
  bool Committing(const com::orbix::proto::FileVersion& fileVersion) const;
  void Recover();
  void CheckFinished();
  // Starts downloads while slots are free and files wait.
  void StartDownloads();
  void RemoveWaiting(const FileVersionPtr& entry);
  bool on_ = false;
  bool starting_ = false;
  std::set<FileVersionPtr> running_;
  // Bodies in, not yet durable: being synced and renamed, or renamed and waiting for the folder sync.
  std::set<FileVersionPtr> committing_;
  std::vector<FileVersionPtr> renamed_;
  bool folderSyncRunning_ = false;
  std::map<std::string, std::string> reasons_;  // file name -> why it failed
};
