/*
 * Keeps a table of resource entries, each with the listed version and the version of the local
 * copy, and saves it to version.dat through a worker. Init fills the table from a stored record
 * and InitServer merges a server list over it; the queries, URLs and background download then
 * compare the two versions to find stale files. Changes ask for a save at once or through a
 * countdown run by Update. The table and save flags have no lock and belong to the main thread;
 * the worker shares just a SaveJob with it.
 */
#include "assets/AssetVersion.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "assets/HttpHelp.h"
#include "core/base/GameSceneState.h"
#include "core/base/GameVars.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EscapeControl.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/GameObject.h"

namespace {
const char* kMissing = "不存在的资源，资源名 = ";

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

AssetVersion* AssetVersion::instance() {
  static engine::Ref<AssetVersion> ins;
  if (!ins) ins = GameVars::getCommonObj()->GetOrAddComponent<AssetVersion>();
  return ins.get();
}

// Accepts 32 hex digits, alone or followed by a dot and 1 to 16 letters or digits. A trailing dot,
// a second dot or a slash is refused, so the name stays a single path segment in GetRemoteUrl.
bool AssetVersion::IsSafeMd5Name(const std::string& n) {
  if (n.size() < 32) return false;
  for (size_t i = 0; i < 32; ++i)
    if (!IsHex(n[i])) return false;
  if (n.size() == 32) return true;
  if (n[32] != '.' || n.size() == 33 || n.size() > 33 + 16) return false;
  for (size_t i = 33; i < n.size(); ++i)
    if (!IsAlnum(n[i])) return false;
  return true;
}

bool AssetVersion::IsSafeEntry(const FileVersion& e, std::string* error) {
  if (!IsSafeMd5Name(e.filemd5name())) {
    if (error)
      *error = "fileMD5Name \"" + e.filemd5name() + "\" of \"" + e.filename() +
               "\" is not 32 hexadecimal digits with at most one extension";
    return false;
  }
  if (e.version() < 0) {
    if (error) *error = "version " + std::to_string(e.version()) + " of \"" + e.filename() + "\" is not a version number";
    return false;
  }
  return true;
}

std::string AssetVersion::GetRealMd5(const std::string& n) {
  size_t p = n.find_last_of('.');
  return p == std::string::npos ? n : n.substr(0, p);
}

void AssetVersion::Init(std::shared_ptr<ResouceVersion> streamAssetInfo, std::shared_ptr<ResouceVersion> localInfo) {
  // Clear flushes waiting saves, so it has to run while local_ is still the old record.
  Clear();
  local_ = std::move(localInfo);
  VersionInfoType type = VersionInfoType::LOCAL;
  if (!local_) {
    if (!streamAssetInfo) return;
    local_ = std::move(streamAssetInfo);
    type = VersionInfoType::STREAMASSSET;
  }
  UpdateVersionFilesByInfo(local_.get(), type, false);
}

// A repeated file name keeps its first place in order_ but gets the new entry object; pointers
// handed out earlier still refer to the old one.
void AssetVersion::Put(const FileVersionPtr& e) {
  auto [it, inserted] = allVersionFiles_.try_emplace(e->filename(), e);
  if (inserted) order_.push_back(e->filename());
  else it->second = e;
}

void AssetVersion::UpdateVersionFilesByInfo(const ResouceVersion* info, VersionInfoType type, bool loaded) {
  if (!info) return;
  // A local or packaged record replaces the table, while a server list is merged so that known
  // local versions survive.
  if (type == VersionInfoType::LOCAL || type == VersionInfoType::STREAMASSSET) {
    allVersionFiles_.clear();
    order_.clear();
  }
  std::unordered_map<std::string, bool> listed;
  for (const FileVersion& src : info->versionfiles()) {
    std::string why;
    if (!IsSafeEntry(src, &why)) {
      engine::Debug::LogError("AssetVersion: refused entry: " + why);
      continue;
    }
    auto entry = std::make_shared<FileVersion>(src);
    if (type == VersionInfoType::SERVER) {
      listed[entry->filename()] = true;
      auto old = allVersionFiles_.find(entry->filename());
      // The server's own localversion is ignored. If the table has local version 3 and the server
      // lists 5, the entry becomes 3 of 5 and stale, or 5 of 5 when loaded is set. A new file
      // starts at 0 unless loaded.
      if (old != allVersionFiles_.end())
        entry->set_localversion(loaded ? entry->version() : old->second->localversion());
      else
        entry->set_localversion(loaded ? entry->version() : 0);
    }
    Put(entry);
  }
  // Refused entries were never put in listed, so an older entry under such a name is dropped here
  // too.
  if (type == VersionInfoType::SERVER) RemoveMissing(listed);
}

// Removes names from the map and from order_ together, keeping the remaining order. StartSave and
// Entries call at() for the names in order_, which throws if the two disagree.
void AssetVersion::RemoveMissing(const std::unordered_map<std::string, bool>& keep) {
  std::vector<std::string> order;
  for (const auto& name : order_) {
    if (keep.count(name)) order.push_back(name);
    else allVersionFiles_.erase(name);
  }
  order_ = std::move(order);
}

void AssetVersion::InitServer(const ResouceVersion& s, bool loaded, SaveDone done) {
  if (!local_) local_ = std::make_shared<ResouceVersion>();
  // Copies just the header fields; StartSave fills in the file entries from the table.
  local_->set_savetime(s.savetime());
  local_->set_version(s.version());
  local_->set_svnversion(s.svnversion());
  local_->set_packageurl(s.packageurl());
  local_->set_updatenote(s.updatenote());
  UpdateVersionFilesByInfo(&s, VersionInfoType::SERVER, loaded);
  SaveLocalVersionFile(std::move(done));
}

// One write of "version.dat": filled on the main thread, written on a worker, or at once by
// FlushSave when no worker took it yet.
struct AssetVersion::SaveJob {
  // Set before the job goes to the worker and unchanged afterwards, which is why Write reads them
  // without the mutex.
  std::string path, bytes;
  std::mutex mutex;
  std::condition_variable cv;
  bool started = false, finished = false, cancelled = false;  // under mutex
  bool ok = false;
  std::string error;
  // Main thread.
  std::vector<SaveDone> done;
  bool reported = false;

  void Write() {
    std::string why;
    // The disk write runs outside the mutex, so FlushSave can lock it meanwhile, see started and
    // wait on cv.
    bool written = engine::AtomicFile::WriteAll(path, bytes, &why);
    {
      std::lock_guard<std::mutex> lock(mutex);
      ok = written;
      error = std::move(why);
      finished = true;
    }
    cv.notify_all();
  }
};

// True means the save was accepted, not that it is on disk; the result goes to done. Requests made
// while a write runs or the spacing lasts are gathered into one later write, which reports to all
// their callbacks.
bool AssetVersion::SaveLocalVersionFile(SaveDone done) {
  engine::Debug::Log("SaveLocalVersionFile");
  if (!local_) {
    engine::Debug::LogError("SaveLocalVersionFile: no resource record to save");
    return false;
  }
  pending_ = true;
  retryOnly_ = false;
  if (done) pendingDone_.push_back(std::move(done));
  StartPendingIfDue();
  return true;
}

void AssetVersion::StartPendingIfDue() {
  // One write runs at a time. A request that is not yet due stays pending, and Update asks again.
  if (job_ || !pending_ || !local_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextWrite_ || (retryOnly_ && now < retryAt_)) return;
  pending_ = false;
  retryOnly_ = false;
  std::vector<SaveDone> done = std::move(pendingDone_);
  pendingDone_.clear();
  StartSave(std::move(done));
}

void AssetVersion::StartSave(std::vector<SaveDone> done) {
  // The entries are rebuilt from the table because versions change there, not in local_. Encoding
  // them here gives the worker a snapshot that later table changes cannot touch.
  local_->clear_versionfiles();
  for (const auto& name : order_) *local_->add_versionfiles() = *allVersionFiles_.at(name);
  auto job = std::make_shared<SaveJob>();
  job->path = GameVars::localCacheAssetPath + "version.dat";
  if (job->path.compare(0, GameVars::fileStr.size(), GameVars::fileStr) == 0 && !GameVars::fileStr.empty())
    job->path.erase(0, GameVars::fileStr.size());
  job->bytes = engine::proto::Encode(*local_);
  job->done = std::move(done);
  job_ = job;
  engine::Ref<AssetVersion> self(this);
  // In the background: the frame never waits for it, under the virtual clock neither.
  engine::WorkerPool::RunInBackground(
      [job] {
        {
          std::lock_guard<std::mutex> lock(job->mutex);
          // FlushSave has taken this job over, and a late write here could put old bytes over a
          // newer file.
          if (job->cancelled) return;
          job->started = true;
        }
        job->Write();
      },
      [self, job] {
        // Without the component there is no save state to update, but the callbacks still get
        // their result.
        if (AssetVersion* v = self.get()) v->OnSaved(job);
        else Report(*job);
      });
}

void AssetVersion::Report(SaveJob& job) {
  // Both FlushSave and the worker's completion can bring the same job here; the flag makes its
  // callbacks run once.
  if (job.reported) return;
  job.reported = true;
  bool ok;
  std::string error;
  {
    std::lock_guard<std::mutex> lock(job.mutex);
    ok = job.ok;
    error = job.error;
  }
  if (ok) engine::Debug::Log("SaveLocalVersionFile success : " + job.path);
  else engine::Debug::LogError("SaveLocalVersionFile failed : " + job.path + " : " + error);
  std::vector<SaveDone> done = std::move(job.done);
  for (auto& d : done)
    if (d) d(ok, error);
}

bool AssetVersion::Succeeded(SaveJob& job) {
  std::lock_guard<std::mutex> lock(job.mutex);
  return job.ok;
}

void AssetVersion::OnSaved(const std::shared_ptr<SaveJob>& job) {
  // FlushSave empties job_ when it takes a job, so a completion arriving later must not disturb
  // the state of a newer one.
  if (job_ != job) {
    Report(*job);
    return;
  }
  // The save state is settled before Report, because a callback may ask for another save and has
  // to find job_ free and the spacing set.
  job_.reset();
  nextWrite_ = std::chrono::steady_clock::now() + kWriteSpacing;
  if (Succeeded(*job)) retrySpacing_ = kRetrySpacing;
  else RetryLater();
  Report(*job);
}

void AssetVersion::RetryLater() {
  // What the failed write held is not on disk: written again later, the wait doubling while the
  // writes fail. A save asked meanwhile goes at the usual spacing and holds it too.
  if (!pending_) retryOnly_ = true;
  pending_ = true;
  retryAt_ = std::chrono::steady_clock::now() + retrySpacing_;
  // The wait doubles with each failure up to kMaxRetrySpacing, and a successful write sets it
  // back.
  retrySpacing_ = std::min(retrySpacing_ * 2, kMaxRetrySpacing);
}

void AssetVersion::SaveNow() {
  needSave = false;
  if (local_) SaveLocalVersionFile();
}

// Writes what is waiting before it returns, ignoring the write spacing and the retry time. A job
// the worker has not started is cancelled and written here; a started one is waited for. The loop
// also starts a job for pending changes and takes it back on its next turn.
void AssetVersion::FlushSave() {
  // The marks waiting for the delayed save are written too.
  if (needSave) {
    needSave = false;
    if (local_) pending_ = true;
  }
  // A callback may ask for another save: until nothing runs or waits. Each write holds the whole
  // record: when the last one failed, its save stays pending (not tried again within the flush).
  bool lastFailed = false;
  const auto end = [&] {
    if (lastFailed) RetryLater();
  };
  while (true) {
    // Moving out of job_ leaves it null, so callbacks run by Report can request saves and OnSaved
    // recognises a late completion.
    if (std::shared_ptr<SaveJob> job = std::move(job_)) {
      bool writeHere = false;
      {
        std::unique_lock<std::mutex> lock(job->mutex);
        if (!job->started) {
          job->cancelled = true;
          writeHere = true;
        } else {
          job->cv.wait(lock, [&] { return job->finished; });
        }
      }
      // Must stay outside the block above: Write locks the same mutex, which is not recursive, and
      // would deadlock.
      if (writeHere) job->Write();
      lastFailed = !Succeeded(*job);
      if (!lastFailed) retrySpacing_ = kRetrySpacing;
      Report(*job);
      continue;
    }
    if (!pending_) return end();
    pending_ = false;
    retryOnly_ = false;
    std::vector<SaveDone> done = std::move(pendingDone_);
    pendingDone_.clear();
    if (!local_) return end();
    StartSave(std::move(done));
  }
}

// No later Update will run a countdown or retry, so waiting changes are written now.
void AssetVersion::OnDestroy() { FlushSave(); }

AssetVersion::FileVersionPtr AssetVersion::Find(const std::string& fileName, bool warn) const {
  auto it = allVersionFiles_.find(fileName);
  if (it != allVersionFiles_.end()) return it->second;
  if (warn) engine::Debug::LogWarning(kMissing + fileName);
  return nullptr;
}

// An unknown file gives back its own name, without a warning.
std::string AssetVersion::GetMd5Name(const std::string& fileName) const {
  auto e = Find(fileName, false);
  return e ? e->filemd5name() : fileName;
}

bool AssetVersion::IsAssetNeedUpdate(const std::string& fileName) const {
  auto e = Find(fileName, true);
  // Tests for a difference, not for a lower number, so a server going back from version 5 to 4
  // also makes the local copy stale.
  return e && e->localversion() != e->version();
}

AssetVersion::FileVersionPtr AssetVersion::GetServerFileInfo(const std::string& fileName) const {
  return Find(fileName, true);
}

// Gives nothing for an unknown or current file. For version 7 the result is rootUrl, then
// "/ver/7/", then the entry's filemd5name.
std::optional<std::string> AssetVersion::GetRemoteUrl(const std::string& fileName) const {
  auto e = Find(fileName, true);
  if (!e) return std::nullopt;
  if (e->localversion() == e->version()) {
    engine::Debug::LogWarning("不需要更新的资源，资源名 = " + fileName);
    return std::nullopt;
  }
  engine::Debug::LogWarning("加载远端资源，资源名 = " + engine::EscapeControl(HttpHelp::rootUrl + fileName));
  return HttpHelp::rootUrl + "/ver/" + std::to_string(e->version()) + "/" + e->filemd5name();
}

// Records that the local copy now has the listed version; false means the file is unknown or was
// already current.
bool AssetVersion::UpdateLocalMD5(const std::string& fileName) {
  auto e = Find(fileName, true);
  if (!e || e->localversion() == e->version()) return false;
  e->set_localversion(e->version());
  needSave = true;
  // Each new mark restarts the count, so a run of finished files ends in one save, on the tenth
  // Update after the last mark.
  saveCountDown = 10;
  return true;
}

bool AssetVersion::MarkOutOfDate(const std::string& fileName) {
  auto e = Find(fileName, true);
  if (!e) return false;
  // Replaces the local version with a marker value and saves it through the same countdown, so the
  // mark outlives this run.
  e->set_localversion(kRefusedCopy);
  needSave = true;
  saveCountDown = 10;
  return true;
}

std::optional<std::string> AssetVersion::ServerFileMd5FromUrl(const std::string& fileName) const {
  auto e = Find(fileName, true);
  if (!e) return std::nullopt;
  return e->filemd5name();
}

// The flush has to come before the table is emptied, since StartSave builds the file from order_
// and allVersionFiles_.
void AssetVersion::Clear() {
  // A save asked for before is written first.
  FlushSave();
  allVersionFiles_.clear();
  order_.clear();
  local_.reset();
  // Nothing of the record is left to write.
  pending_ = false;
  retryOnly_ = false;
  needSave = false;
}

std::vector<AssetVersion::FileVersionPtr> AssetVersion::Entries() const {
  std::vector<FileVersionPtr> out;
  out.reserve(order_.size());
  for (const auto& n : order_) out.push_back(allVersionFiles_.at(n));
  return out;
}

int64_t AssetVersion::AllVersionFilesTotalSize() const {
  int64_t s = 0;
  for (const auto& [n, e] : allVersionFiles_) s += e->size();
  return s;
}

// Sums the sizes of files whose local copy is current, not of those still to be fetched.
int64_t AssetVersion::DownloadFileSize() const {
  int64_t s = 0;
  for (const auto& [n, e] : allVersionFiles_)
    if (e->localversion() == e->version()) s += e->size();
  return s;
}

// Returns a fraction, not a percentage: with 8 stale files when the download began and 2 left, it
// gives 0.25. A negative downloadStartCount means no download is on, and the whole table is the
// divisor.
float AssetVersion::OldResPercent() const {
  int old = 0;
  for (const auto& [n, e] : allVersionFiles_)
    if (e->localversion() != e->version()) ++old;
  int divisor = downloadStartCount < 0 ? static_cast<int>(allVersionFiles_.size()) : downloadStartCount;
  return divisor == 0 ? 0.0f : static_cast<float>(old) / static_cast<float>(divisor);
}

void AssetVersion::Update() {
  StartPendingIfDue();
  if (!needSave) return;
  if (--saveCountDown <= 0) {
    needSave = false;
    SaveLocalVersionFile();
  }
}

// Enabling always starts over: the old task is stopped, so two never work on one queue, and the
// stale files are collected again in table order. Disabling leaves the count at -1 for
// OldResPercent.
void AssetVersion::DownloadStatusChange(bool enable) {
  m_CurDownloads.clear();
  fileInHand_ = false;
  if (downloadTask_.isRunning()) downloadTask_.Stop();
  if (!enable) {
    downloadStartCount = -1;
    return;
  }
  downloadStartCount = 0;
  for (const auto& n : order_) {
    const auto& e = allVersionFiles_.at(n);
    if (e->localversion() != e->version()) {
      m_CurDownloads.push_back(e);
      ++downloadStartCount;
    }
  }
  downloadTask_ = StartCoroutine(BackgroundDownload());
}

// Loads the queue one file at a time, checking once a frame whether the game is idle, the loader
// has no waiting writes and no file is in hand. It ends when the queue is empty or there is no
// loader.
engine::Task AssetVersion::BackgroundDownload() {
  while (true) {
    if (m_CurDownloads.empty()) co_return;
    IBackgroundFileLoader* dld = backgroundLoader ? backgroundLoader() : nullptr;
    if (!dld) {
      engine::Debug::LogWarning("AssetVersion: no file downloader for the background download");
      co_return;
    }
    if (!IGameSceneState::IsBusy() && !dld->HasWaitWrite() && !fileInHand_) {
      // Set before Load, because a callback running inside Load would clear it first and a later
      // set would block the queue.
      fileInHand_ = true;
      auto done = [this](const std::string&) {
        // DownloadStatusChange may have emptied the queue while the file was loading.
        if (!m_CurDownloads.empty()) m_CurDownloads.erase(m_CurDownloads.begin());
        fileInHand_ = false;
      };
      dld->Load(m_CurDownloads.front()->filename(), done,
                [done](const std::string& url, const std::string&) { done(url); });
    }
    co_await engine::NextFrame{};
  }
}
