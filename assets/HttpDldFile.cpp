#include "assets/HttpDldFile.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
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
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EscapeControl.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/GameObject.h"

namespace {
const char* const kDigestFailed = "File md5 not the same.";

// Names and addresses from a record, fit for a log line.
std::string Shown(const std::string& text) { return engine::EscapeControl(text); }

std::string UpperHex(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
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

engine::AsyncOperationPtr HttpDldFile::CheckCachedFile(const com::orbix::proto::FileVersion& entry,
                                                       const std::string& finalPath, std::shared_ptr<bool> same) {
  return engine::WorkerPool::RunAsync(
      [same = std::move(same), finalPath, want = UpperHex(AssetVersion::GetRealMd5(entry.filemd5name()))] {
        *same = Helps::GetFileMD5(finalPath) == want;
      });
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
  engine::Debug::Log(
      engine::StringUtil::Format("Download File : {0}", Shown(AssetVersion::instance()->GetRemoteUrl(url).value_or(""))));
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
    engine::Debug::LogError("HttpDldFile refused " + Shown(info->url) + ": " + Shown(unsafe));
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
      // A file already in the cache counts only when its digest matches (read on a worker).
      auto same = std::make_shared<bool>(false);
      co_await CheckCachedFile(entry, finalPath, same);
      if (*same) {
        engine::Debug::Log(engine::StringUtil::Format("Already Dowload File {0} to {1}", Shown(info->url), Shown(finalPath)));
        AssetVersion::instance()->UpdateLocalMD5(info->url);
        isInvalid = true;
        isBusy = false;
        co_return;
      }
      engine::Debug::LogWarning("HttpDldFile: the cached file " + Shown(finalPath) + " of " + Shown(info->url) +
                                " does not match its digest: downloading it again");
      std::filesystem::remove(finalPath, ec);
    }
    // After a body that failed its digest, the retry takes a connection of its own.
    const bool digestFailed = info->errorString == kDigestFailed;
    info->errorString.clear();
    auto req = engine::WebRequest::Get(url);
    req->timeout = downloadTimeout;
    req->freshConnection = digestFailed;
    // The digest of the temporary file is computed while its bytes stream in.
    // The body is the entry's size: a longer one stops there, a declared length that differs at once.
    req->SetDownloadHandler(
        std::make_unique<engine::DownloadHandlerFile>(tmpPath, true, true, std::max<int64_t>(0, entry.size())));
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
        // Synced and renamed on a worker; the frame goes on meanwhile.
        auto moved = std::make_shared<std::pair<bool, std::string>>();
        // Named, not a temporary of the co_await expression (g++ 12 destroys those twice).
        auto committing = engine::WorkerPool::RunAsync([moved, tmpPath, finalPath] {
          moved->first = engine::AtomicFile::CommitFile(tmpPath, finalPath, &moved->second);
        });
        co_await committing;
        std::string moveError = moved->second;
        if (moved->first) {
          engine::Debug::Log(engine::StringUtil::Format("Write Server File {0} to {1}", Shown(info->url), Shown(finalPath)));
          AssetVersion::instance()->UpdateLocalMD5(info->url);
          isInvalid = true;
          isBusy = false;
          co_return;
        }
        info->errorString = moveError;
      } else {
        if (attempt == 3)
          engine::Debug::LogError(
              engine::StringUtil::Format("local file : {0}, md5 : {1}, fmd5 : {2}", Shown(tmpPath), Shown(entry.filemd5name()), md5));
        info->errorString = kDigestFailed;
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

namespace {

// Appends the body to a file through a CACHE_SIZE copy buffer (the transfer's own thread writes)
// and digests it as it streams: `resumed` was seeded with the part already in the file, `whole`
// (on a resume only) sees the body alone, for a server that answers a range with the whole file.
// A body is never longer than the entry: one that passes maxBody fails before it is written.
class AppendFileHandler : public engine::DownloadHandler {
 public:
  AppendFileHandler(std::string path, std::shared_ptr<Helps::MD5Hasher> resumed, bool resuming, uint64_t maxBody)
      : path_(std::move(path)), resumed_(std::move(resumed)), maxBody_(maxBody) {
    if (resuming) whole_ = std::make_unique<Helps::MD5Hasher>();
    btArray_.reserve(HttpDldFile::CACHE_SIZE);
  }
  ~AppendFileHandler() override { Close(); }
  bool Open(std::string& error) override {
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) error = "cannot open " + path_;
    return file_ != nullptr;
  }
  bool Expect(int64_t length, std::string& error) override {
    if (length < 0 || static_cast<uint64_t>(length) <= maxBody_) return true;
    error = "Response length " + std::to_string(length) + " is more than the expected " + std::to_string(maxBody_) +
            " bytes of " + path_;
    return false;
  }
  bool Receive(const uint8_t* data, size_t size, std::string& error) override {
    if (size > maxBody_ - received_) {
      error = "Response longer than the expected " + std::to_string(maxBody_) + " bytes of " + path_;
      return false;
    }
    received_ += size;
    resumed_->Update(data, size);
    if (whole_) whole_->Update(data, size);
    while (size > 0) {
      size_t n = std::min(size, static_cast<size_t>(HttpDldFile::CACHE_SIZE) - btArray_.size());
      btArray_.insert(btArray_.end(), data, data + n);
      data += n;
      size -= n;
      if (btArray_.size() == static_cast<size_t>(HttpDldFile::CACHE_SIZE) && !Flush(error)) return false;
    }
    return true;
  }
  bool Complete(bool ok, std::string& error) override {
    if (!ok) return true;
    if (!Flush(error)) return false;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
      error = "cannot write " + path_;
      return false;
    }
    resumedMd5 = resumed_->FinishHex();
    if (whole_) wholeMd5 = whole_->FinishHex();
    return true;
  }
  void Abort() override { Close(); }
  void Dispose() override { Close(); }

  // After a complete transfer: the digest of the whole file (the kept part and the body), and on a
  // resume that of the body alone.
  std::string resumedMd5;
  std::string wholeMd5;

 private:
  bool Flush(std::string& error) {
    if (btArray_.empty()) return true;
    bool ok = std::fwrite(btArray_.data(), 1, btArray_.size(), file_) == btArray_.size();
    btArray_.clear();
    if (!ok) error = "cannot write " + path_;
    return ok;
  }
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::string path_;
  std::shared_ptr<Helps::MD5Hasher> resumed_;
  std::unique_ptr<Helps::MD5Hasher> whole_;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> btArray_;
  uint64_t maxBody_;
  uint64_t received_ = 0;
};

// The part of a "_TMP" file kept from an earlier try: its size, and its bytes digested (a worker's job).
struct KeptPart {
  uint64_t size = 0;
  std::shared_ptr<Helps::MD5Hasher> digest = std::make_shared<Helps::MD5Hasher>();
};

void ReadKeptPart(const std::string& path, KeptPart& part) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  std::vector<char> buffer(HttpDldFile::CACHE_SIZE);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
    part.digest->Update(buffer.data(), n);
    part.size += n;
  }
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    // Unreadable: start the file again.
    part = KeptPart{};
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
}

// Drops the first `offset` bytes of a file (a server that sent the whole body to a range request).
bool DropPrefix(const std::string& path, uint64_t offset, std::string* error) {
  std::string shifted = path + ".part";
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::FILE* out = in ? std::fopen(shifted.c_str(), "wb") : nullptr;
  bool ok = in && out && std::fseek(in, static_cast<long>(offset), SEEK_SET) == 0;
  std::vector<char> buffer(HttpDldFile::CACHE_SIZE);
  while (ok) {
    size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n == 0) break;
    ok = std::fwrite(buffer.data(), 1, n, out) == n;
  }
  ok = ok && !std::ferror(in);
  if (in) std::fclose(in);
  if (out) ok = std::fclose(out) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(shifted, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(shifted, ec);
    *error = "cannot rewrite " + path;
    return false;
  }
  return true;
}

}  // namespace

engine::Task HttpDldFile::Download(std::shared_ptr<DownloadInfo> info) {
  isBusy = true;
  info->errorString.clear();
  auto fail = [&](const std::string& error) {
    engine::Debug::LogError("myRequest Error:" + Shown(error));
    info->errorString = error;
    isBusy = false;
  };
  if (!info->fileInfo) {
    fail("FileVersion == null");
    co_return;
  }
  const auto& entry = *info->fileInfo;
  std::string unsafe;
  if (!AssetVersion::IsSafeEntry(entry, &unsafe)) {
    fail("unsafe version entry: " + unsafe);
    co_return;
  }
  const std::string finalPath = FinalPath(entry);
  const std::string tmpPath = finalPath + "_TMP";
  std::error_code ec;
  // The part kept from an earlier try seeds the digest on a worker; the rest is digested on the
  // transfer's thread as it streams in.
  auto part = std::make_shared<KeptPart>();
  auto reading = engine::WorkerPool::RunAsync([part, tmpPath] { ReadKeptPart(tmpPath, *part); });
  co_await reading;
  const uint64_t offset = part->size;
  auto req = engine::WebRequest::Get(RemoteUrl(entry));
  req->timeout = directTimeout;
  if (offset > 0) req->SetRequestHeader("Range", "bytes=" + std::to_string(offset) + "-");
  req->SetDownloadHandler(std::make_unique<AppendFileHandler>(tmpPath, part->digest, offset > 0,
                                                              static_cast<uint64_t>(std::max<int64_t>(0, entry.size()))));
  part.reset();
  currentPercent = 0;
  req->SendWebRequest();
  while (!req->isDone()) {
    currentPercent = req->downloadProgress();
    co_await engine::NextFrame{};
  }
  currentPercent = 1;
  std::string error = req->error();
  long status = req->responseCode();
  std::string md5;
  if (auto* h = req->downloadHandlerAs<AppendFileHandler>()) {
    // A server that ignored the range sent the whole file after the kept part.
    md5 = offset > 0 && status == 200 ? h->wholeMd5 : h->resumedMd5;
  }
  req->Dispose();
  if (!error.empty()) {
    // A range past the end: the partial file cannot be resumed.
    if (status == 416) std::filesystem::remove(tmpPath, ec);
    fail(error);
    co_return;
  }
  if (md5 != AssetVersion::GetRealMd5(entry.filemd5name())) {
    std::filesystem::remove(tmpPath, ec);
    fail(kDigestFailed);
    co_return;
  }
  // Rewritten (a whole body after a kept part), synced and renamed on a worker.
  auto moved = std::make_shared<std::pair<bool, std::string>>();
  const bool dropPrefix = offset > 0 && status == 200;
  auto committing = engine::WorkerPool::RunAsync([moved, dropPrefix, offset, tmpPath, finalPath] {
    std::string why;
    if (dropPrefix && !DropPrefix(tmpPath, offset, &why)) {
      std::error_code removeError;
      std::filesystem::remove(tmpPath, removeError);
      moved->second = why;
      return;
    }
    moved->first = engine::AtomicFile::CommitFile(tmpPath, finalPath, &moved->second);
  });
  co_await committing;
  if (!moved->first) {
    fail(moved->second);
    co_return;
  }
  engine::Debug::Log(engine::StringUtil::Format("Write Server File {0} to {1}", Shown(info->url), Shown(finalPath)));
  AssetVersion::instance()->UpdateLocalMD5(info->url);
  isInvalid = true;
  isBusy = false;
}
