#pragma once
// The hot-update component on "GameVars_common": reads the packaged and cached version records at
// start-up (InitLocalVersionData), checks the resource server (initRes), builds the download list,
// runs the bulk download (startUpdateAsset) and writes the records to the cache when it is done.
//
// Every record the server gives is verified with its detached signature before it is decoded
// (RecordSignature). The last verified server resource record is kept in the cache as it arrived
// ("serverVersion.dat" and "serverVersion.dat.sig") and verified again when read. The cached app
// record is kept the same way, as it arrived with its signature beside it, and is used at start-up
// only when it verifies; otherwise it is deleted and the package's record stands in. A record and
// its signature are written so that a crash at any point leaves the last whole pair readable. A
// server resource record below the highest version seen on this device, or of that version with
// other bytes, is refused like a bad signature; the highest version seen and the SHA-256 of its
// bytes are kept beside the kept record ("serverVersion.top"), written again from the kept record
// when missing or damaged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class IUpdateLoadingScreen;

// The outcome of the version check that the loading screen reads.
enum class UpdateAssetState { NEED_UPDATE = 0, NO_NEED_UPDATE = 1, ERROR_DOWNLOAD = 2, FORCE_UPDATE = 3 };

class UpdateAssetHelp : public engine::Component {
 public:
  using ResouceVersion = com::orbix::proto::ResouceVersion;
  using AppVersion = com::orbix::proto::AppVersion;
  using FileVersion = com::orbix::proto::FileVersion;
  using FileVersionPtr = std::shared_ptr<FileVersion>;

  enum class UpdateState { None = 0, Extrace = 1, Check = 2, Update = 3, Complete = 4 };

  static inline const std::string versionFileName = "version.dat";
  static inline const std::string versionDataFileName = "appVersion.dat";
  static inline const std::string versionPreDataFileName = "appPreVersion.dat";
  static inline const std::string lastUpdateTimeUnix = "lastUpdateTimeUnix";
  // The kept copy of the last verified server resource record, and its signature beside it.
  static inline const std::string serverVersionFileName = "serverVersion.dat";
  // The highest server resource version seen on this device and the SHA-256 of its record.
  static inline const std::string serverVersionTopFileName = "serverVersion.top";
  static inline int updateType = 0;
  // Time-out of one record request (a record and its signature) in seconds (a setting). A
  // request past it fails with "Request timeout": the app record's next attempt follows, the
  // resource record's fetch ends at once with ERROR_DOWNLOAD.
  static inline double recordTimeout = 10.0;
  static inline std::string updateUrl;

  // ---- The verified-cache check (callable at any time, also before InitLocalVersionData).
  //
  // Whether bytes read from the local cache for `fileName` ("Lua.txt", "Conf/data.txt",
  // "localGameConfig.txt") may be used. True when the upper-case MD5 of the bytes equals the MD5
  // part of the fileMD5Name of `fileName` in the server resource record verified in this run, or,
  // while none was verified in this run (the pre-load, a check that failed or never ran), in the
  // kept record ("serverVersion.dat", its signature verified on first use). Otherwise — no
  // verified record, the file not listed in it, or another digest — the cached copy is deleted
  // (`cachePath`, or the cache folder joined with the version table's MD5 name of `fileName`
  // when empty), the entry is marked out of date in the version table and in the cached record,
  // an error is logged, and the answer is false: the caller goes on as after a failed load of
  // that file. Main thread.
  static bool CheckCachedFile(const std::string& fileName, std::string_view bytes, const std::string& cachePath = "");
  static bool CheckCachedFile(const std::string& fileName, const std::vector<uint8_t>& bytes,
                              const std::string& cachePath = "");
  // A damaged cached copy of `fileName` at `path`: deleted, and the entry marked out of date in
  // the version table and in the cached record, so the next check downloads it again.
  static void DropCachedFile(const std::string& fileName, const std::string& path);
  // The record the check uses now (the one verified in this run, else the kept one), or none.
  static std::shared_ptr<const ResouceVersion> TrustedServerRecord();

  // ---- The install page (for JumpToInstallUI): the packageUrl of the server's app record when it
  // was verified in this run, else of the packaged app record; none when that is empty.
  std::optional<std::string> GetInstallPageUrl() const;

  // ---- Operations
  void Init();
  engine::Task InitLocalVersionData();
  engine::Task initRes();
  engine::Task initResWebgl();
  void startUpdateAsset();
  int64_t checkUpdate() const { return totleSize; }
  static std::string GetAppVersionName();
  bool IsTestServer() const;

  std::shared_ptr<AppVersion> GetAndFixedAppVersion();
  void UpdateLocal();
  void CacheLocalVersion();
  void cacheServerAppVersion();
  // Writes through a temporary file and a rename; false (logged) when the write fails.
  static bool copyFile(const std::vector<uint8_t>& bytes, const std::string& targetPath);
  static bool copyFile(std::string_view bytes, const std::string& targetPath);
  void deleteLocalOldRes();
  void initLocalRes();
  void CheckPackageStateChangeSplitAsset();
  engine::Task initVersion(std::string filePath);
  engine::Task initFileVersion(std::string filePath);
  engine::Task DownloadVersionData(std::string initUrl, std::string initUrl2);
  engine::Task DownloadVersionInfo(std::string initUrl);
  static std::shared_ptr<ResouceVersion> getVersionInfo(const std::vector<uint8_t>& bytes);
  static std::shared_ptr<AppVersion> getVersionData(const std::vector<uint8_t>& bytes);
  void onDownLoadAssetComplete();
  // The bulk downloader's error callback: files failed for good.
  void onDownLoadAssetError(const std::vector<std::string>& failed);

  void Update() override;

  // The record at hand: localData when present, else streamAssetData (and local / streamAsset).
  std::shared_ptr<AppVersion> currVersion() const { return localData ? localData : streamAssetData; }
  std::shared_ptr<ResouceVersion> currResourceVersion() const { return local ? local : streamAsset; }
  // The loading screen registered on this component, or null.
  IUpdateLoadingScreen* loadingScreen() const;

  // ---- State
  std::shared_ptr<ResouceVersion> streamAsset, local, server;
  std::shared_ptr<AppVersion> streamAssetData, localData, serverData;
  std::string desFileDir;
  std::string cacheRoot;
  UpdateState updateState = UpdateState::None;
  UpdateAssetState resRemoteState = UpdateAssetState::NO_NEED_UPDATE;
  std::vector<FileVersionPtr> downLoadDatas;
  int64_t totleSize = 0;
  // The loading screen (a component implementing IUpdateLoadingScreen).
  engine::Ref<engine::Component> loadingUI;
  bool hasUploadDot50 = false;
  bool httpHelp = false;  // made by Init; the per-frame progress runs only while it exists
  // The server's app record verified in this run (set with serverData by DownloadVersionData).
  bool serverDataVerified = false;
  // The verified server app record's bytes as they arrived and its signature, and those of the
  // cached app record (read at start-up, verified, or the server's once cached): the cache keeps
  // the record as it arrived, signed.
  std::string serverDataBytes;
  std::optional<std::string> serverDataSignature;
  std::string localDataBytes;
  std::optional<std::string> localDataSignature;
  // The local configuration text of a key ("loadingForceUpdate"); set by the start-up, since the
  // local configuration sits above this folder.
  static inline std::function<std::optional<std::string>(const std::string&)> localConfigText;

  // Forgets the records verified in this run and the kept one (tests).
  static void ResetTrustForTest();

 private:
  // The root choice: false when the record names no root (resRemoteState := NO_NEED_UPDATE).
  bool ChooseRoot(const AppVersion& r, std::string* root, std::string* fallback);
  // A record and its signature fetched together; `timedOut` when the record request ran past the
  // time-out (curl's, or the watch on the real clock behind it).
  struct Fetch {
    bool done = false, timedOut = false;
    std::string error;
    std::vector<uint8_t> body;
    float progress = 0;
    std::optional<std::string> signature;
    std::string sigError;
    std::string url;
  };
  engine::Task FetchSigned(std::string url, std::string sigUrl, std::shared_ptr<Fetch> out);
  bool HasOutOfDateEntries() const;
  // Writes an app record to the cache folder (see WriteAppRecord in the source).
  static void WriteAppRecord(const AppVersion& rec, const std::string& rawBytes,
                             const std::optional<std::string>& signature, const std::string& path);
  // Hands the download list to the bulk downloader.
  void StartBulkDownload();
  // Ends the update as a failed download: the error line, ERROR_DOWNLOAD, the error prompt.
  void FailUpdate(const std::string& why);
  // Removes the "_TMP" files a killed run left in the cache folder, except one a downloader resumes.
  void RemoveStaleTempFiles();
  // Marks current the entries whose file under the server entry's own name is in the cache whole
  // (its digest checked on a worker) though the record does not say so yet.
  engine::Task KeepLandedFiles();
  void FinishUpdate();
};
