#pragma once
// The version table of every asset file: the version the resource server publishes, the MD5 name
// it is stored under, its size and the version the local cache holds. Persisted as the cache's
// "version.dat".
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

// What the background download needs of the single-file downloader. The composition root hands
// HttpDldFile over, so the version table does not depend on the downloader that depends on it.
class IBackgroundFileLoader {
 public:
  virtual ~IBackgroundFileLoader() = default;
  virtual bool HasWaitWrite() const = 0;
  virtual void Load(const std::string& url, std::function<void(const std::string& fileName)> completeLoad,
                    std::function<void(const std::string& fileName, const std::string& error)> iOErrorLoad) = 0;
};

class AssetVersion : public engine::Component {
 public:
  using ResouceVersion = com::orbix::proto::ResouceVersion;
  using FileVersion = com::orbix::proto::FileVersion;
  using FileVersionPtr = std::shared_ptr<FileVersion>;

  enum class VersionInfoType { SERVER = 1, LOCAL = 2, STREAMASSSET = 3 };

  // The one table, on "GameVars_common"; created on first use.
  static AssetVersion* instance();

  // A name from a version record that may become a cache path: 32 hexadecimal digits with at most
  // one extension of letters and digits.
  static bool IsSafeMd5Name(const std::string& fileMD5Name);
  // The entry's fileMD5Name and version are safe to use in paths and URLs; else error says why.
  static bool IsSafeEntry(const FileVersion& entry, std::string* error = nullptr);
  // The part of a stored name before its last "."; the whole name when it has none.
  static std::string GetRealMd5(const std::string& fileMd5Name);

  // The outcome of a save of "version.dat" (main thread): ok, else why the write failed.
  using SaveDone = std::function<void(bool ok, const std::string& error)>;

  void Init(std::shared_ptr<ResouceVersion> streamAssetInfo, std::shared_ptr<ResouceVersion> localInfo);
  // The merge, then a save (done: its outcome).
  void InitServer(const ResouceVersion& serverInfo, bool loaded, SaveDone done = {});
  void UpdateVersionFilesByInfo(const ResouceVersion* info, VersionInfoType type, bool loaded);
  // Writes `local` with the table's entries to the cache's "version.dat" on the worker pool,
  // atomically (temporary file, sync, rename, sync of the folder), so the frame never waits on the
  // disk. The record is taken when its write starts: a save asked while a write runs is written
  // once that one ended, one write for every save asked meanwhile (a later save supersedes an
  // earlier pending one). A write starts no sooner than kWriteSpacing after the one before ended
  // (the pending save waits in Update), so a save asked every frame costs the frame little and
  // the disk a few writes a second. done runs on the main thread with the outcome of the write that holds
  // this save; a failed write is logged as an error naming the path and why, and its save stays
  // pending: written again kRetrySpacing later (or with the next save asked), the wait doubling
  // up to kMaxRetrySpacing while the writes fail. False, done not called, when there is no
  // record (logged). Destroying the table (shutdown) writes the marks of the delayed save and a
  // pending save, and waits for the write in flight.
  bool SaveLocalVersionFile(SaveDone done = {});
  // A save asked now instead of the one marked for later (needSave): nothing without a record.
  void SaveNow();
  // Waits for the write in flight, then writes a pending save and the marks waiting for the
  // delayed save (needSave) at once (blocks on the disk). When the last write fails its save
  // stays pending.
  void FlushSave();
  // A write runs or waits (tests).
  bool isSaving() const { return job_ != nullptr || pending_; }
  static constexpr std::chrono::milliseconds kWriteSpacing{100};
  static constexpr std::chrono::milliseconds kRetrySpacing{1000};
  static constexpr std::chrono::milliseconds kMaxRetrySpacing{30000};

  std::string GetMd5Name(const std::string& fileName) const;
  bool IsAssetNeedUpdate(const std::string& fileName) const;
  FileVersionPtr GetServerFileInfo(const std::string& fileName) const;
  std::optional<std::string> GetRemoteUrl(const std::string& fileName) const;
  bool UpdateLocalMD5(const std::string& fileName);
  // The localVersion of an entry whose cached copy was refused: out of date whatever its version,
  // and below no version, so that no older packaged entry takes its place (UpdateAssetHelp).
  static constexpr int kRefusedCopy = -1;
  // Marks an entry out of date (its cached copy was refused: localVersion := kRefusedCopy) and
  // arms the delayed save; false for an absent entry.
  bool MarkOutOfDate(const std::string& fileName);
  std::optional<std::string> ServerFileMd5FromUrl(const std::string& fileName) const;
  // Writes a pending save (FlushSave), then empties the table and forgets `local`.
  void Clear();

  int64_t AllVersionFilesTotalSize() const;
  int64_t DownloadFileSize() const;
  float OldResPercent() const;
  void DownloadStatusChange(bool enable);

  // The record written as "version.dat" (none until the table is first filled).
  const std::shared_ptr<ResouceVersion>& local() const { return local_; }
  // The entries in table order.
  std::vector<FileVersionPtr> Entries() const;
  size_t Count() const { return order_.size(); }

  bool needSave = false;
  int saveCountDown = 10;
  int downloadStartCount = -1;
  static inline std::vector<FileVersionPtr> m_CurDownloads;
  // The downloader of the background download (HttpDldFile's instance).
  static inline std::function<IBackgroundFileLoader*()> backgroundLoader;

  void Update() override;
  void OnDestroy() override;

 private:
  struct SaveJob;
  // Takes the record and hands its write to a worker.
  void StartSave(std::vector<SaveDone> done);
  void OnSaved(const std::shared_ptr<SaveJob>& job);
  // Starts the pending save once the spacing after the last write is over.
  void StartPendingIfDue();
  // The write's outcome: logged, then the callbacks (once per job).
  static void Report(SaveJob& job);
  static bool Succeeded(SaveJob& job);
  // A failed write's save made pending again, due after the retry spacing.
  void RetryLater();

  FileVersionPtr Find(const std::string& fileName, bool warn) const;
  void Put(const FileVersionPtr& entry);
  void RemoveMissing(const std::unordered_map<std::string, bool>& keep);
  engine::Task BackgroundDownload();

  std::shared_ptr<ResouceVersion> local_;
  std::unordered_map<std::string, FileVersionPtr> allVersionFiles_;
  std::vector<std::string> order_;  // table enumeration order
  bool fileInHand_ = false;
  engine::TaskHandle downloadTask_;
  std::shared_ptr<SaveJob> job_;        // the write in flight
  bool pending_ = false;                // a save asked while it runs
  std::vector<SaveDone> pendingDone_;
  std::chrono::steady_clock::time_point nextWrite_{};  // the earliest start of the next write
  // The retry of a failed write: due at retryAt_ while no save was asked since (retryOnly_); the
  // wait after the next failure.
  bool retryOnly_ = false;
  std::chrono::steady_clock::time_point retryAt_{};
  std::chrono::milliseconds retrySpacing_ = kRetrySpacing;
};
