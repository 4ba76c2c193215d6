#pragma once
// The single-file downloader: a serial queue that fetches changed asset files one at a time into
// the local cache, through a "_TMP" file, an MD5 check and a rename.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "assets/AssetVersion.h"
#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class HttpDldFile : public engine::Component, public IBackgroundFileLoader {
 public:
  using FileVersionPtr = std::shared_ptr<com::orbix::proto::FileVersion>;
  using CompleteFn = std::function<void(const std::string& fileName)>;
  using ErrorFn = std::function<void(const std::string& fileName, const std::string& error)>;

  struct DownloadInfo {
    std::string url;  // the entry's file name
    CompleteFn completeLoad;
    ErrorFn iOErrorLoad;
    FileVersionPtr fileInfo;
    std::string errorString;
  };

  static constexpr int CACHE_SIZE = 262144;
  static constexpr float VersionSaveInterval = 15.0f;
  // Time-out of one file request in seconds (a setting; both downloaders use it).
  static inline double downloadTimeout = 1000.0;

  static HttpDldFile* instance();

  HttpDldFile();
  void Load(const std::string& url, CompleteFn completeLoad, ErrorFn iOErrorLoad) override;
  bool HasWaitWrite() const override { return !mWaitDownloadInfos.empty() || isBusy; }
  float GetProgressByUrl(const std::string& url) const;

  // The remote address of an entry: "{root}/ver/{version}/{fileMD5Name}".
  static std::string RemoteUrl(const com::orbix::proto::FileVersion& entry);
  // Cache paths of an entry: the final file and its "_TMP" beside it.
  static std::string FinalPath(const com::orbix::proto::FileVersion& entry);
  // Whether the cached file at finalPath holds the entry's bytes: its digest is read on a worker,
  // and *same is set once the returned operation is done.
  static engine::AsyncOperationPtr CheckCachedFile(const com::orbix::proto::FileVersion& entry,
                                                   const std::string& finalPath, std::shared_ptr<bool> same);

  void Update() override;

  // The direct variant of a file's download, without callers: one request with a time-out of
  // directTimeout seconds that resumes a partial "_TMP" file with a byte-range request, checks the
  // digest, moves the file into place and marks it current. A frame-stepped task, so the frame is
  // never blocked. On any error it logs "myRequest Error:" with the error, keeps the error text in
  // info->errorString and clears isBusy. A partial file is kept for the next try unless its bytes
  // proved wrong.
  engine::Task Download(std::shared_ptr<DownloadInfo> info);
  static inline double directTimeout = 60.0;

  std::deque<std::shared_ptr<DownloadInfo>> mWaitDownloadInfos;
  std::shared_ptr<DownloadInfo> mCurrentInfo;
  bool isBusy = false;
  float currentPercent = 0;
  bool isInvalid = false;
  float lastSaveTime = 0;
  engine::RandomStream random;

 private:
  void ReportEnd(DownloadInfo& info);
  void TakeNext();
  engine::Task DownloadTask(std::shared_ptr<DownloadInfo> info);
};
