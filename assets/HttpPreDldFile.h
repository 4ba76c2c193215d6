#pragma once
// The bulk downloader of the hot update: up to ten files at once from the download list into the
// local cache, each through a "_TMP" file, an MD5 check and a rename, with one immediate retry
// (with a cache-buster). Pauses while the network is unreachable.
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
  // retry stays out of date and on the waiting list; when the list has drained with such files,
  // errorCallBack runs with their file names instead of callBack.
  void Load(const std::vector<FileVersionPtr>& downLoadDatas, const std::string& desFileDir, int64_t totleSize,
            std::function<void()> callBack, std::function<void(const std::vector<std::string>&)> errorCallBack = {});

  float downloadProgress() const;
  int64_t currDownloadSize() const;
  bool NeedLoad(const com::orbix::proto::FileVersion& fileVersion) const;
  // Whether the component is on (a list is being downloaded).
  bool isOn() const { return on_; }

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
  void Recover();
  void CheckFinished();
  // Starts downloads while slots are free and files wait.
  void StartDownloads();
  void RemoveWaiting(const FileVersionPtr& entry);
  bool on_ = false;
  bool starting_ = false;
  std::set<FileVersionPtr> running_;
};
