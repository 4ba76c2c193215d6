/*
 * Replaces a file's content by way of a temporary file: Open creates it, Write appends, and Commit
 * syncs, closes and renames it before syncing the folder. CommitFile does the same for a file
 * written elsewhere, and both end in RenameAndSync. fd_ carries the state: it is non-negative only
 * between a successful Open and the Commit or Abort that ends it, and Write and Commit refuse to
 * work without it. Syncs and renames first ask the test hook, held in one mutex-guarded slot.
 */
#include "engine/runtime/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {

std::string Describe(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
AtomicFile::StepHook& StepHookSlot() {
  static AtomicFile::StepHook h;
  return h;
}

// The test seam: false when the hook refuses the step.
bool Allowed(AtomicFile::Step step, const std::string& path, const std::string& to = {}) {
  // The hook is copied under the lock and called after it is released, so a hook that calls
  // SetStepHookForTest does not deadlock.
  AtomicFile::StepHook h;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    h = StepHookSlot();
  }
  return !h || h(step, path, to);
}

int FsyncFd(int fd, const std::string& path) {
  if (!Allowed(AtomicFile::Step::SyncFile, path)) {
    // Callers read errno after -1, as they would after a real fsync, so a refused step has to set
    // it.
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

bool SyncFolderOf(const std::string& path, std::string& error) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "save.dat" has an empty parent path; its folder is the working directory.
  if (folder.empty()) folder = ".";
  return AtomicFile::SyncFolder(folder.string(), &error);
}

bool RenameAndSync(const std::string& tmpPath, const std::string& path, std::string& error) {
  return AtomicFile::Rename(tmpPath, path, &error) && SyncFolderOf(path, error);
}

}  // namespace

void AtomicFile::SetStepHookForTest(StepHook hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  StepHookSlot() = std::move(hook);
}

bool AtomicFile::SyncFolder(const std::string& folderPath, std::string* error) {
  const std::string folder = folderPath.empty() ? std::string(".") : folderPath;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = Describe("cannot open folder " + folder, errno);
    return false;
  }
  // These values stand when the hook refuses the step and lead into the failure branch below.
  // errno is copied before close, which may overwrite it.
  int r = -1, err = EIO;
  if (Allowed(Step::SyncFolder, folder)) {
    r = ::fsync(fd);
    err = errno;
  }
  ::close(fd);
  if (r != 0 && err != EINVAL) {
    if (error) *error = Describe("cannot sync folder " + folder, err);
    return false;
  }
  return true;
}

bool AtomicFile::Rename(const std::string& from, const std::string& to, std::string* error) {
  int err = EIO;
  if (Allowed(Step::Rename, from, to)) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
  }
  if (error) *error = Describe("cannot rename " + from + " to " + to, err);
  return false;
}

bool AtomicFile::SyncFile(const std::string& path, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = Describe("cannot open " + path, errno);
    return false;
  }
  bool ok = FsyncFd(fd, path) == 0;
  // Taken before Describe and close can change errno; it means something only when ok is false.
  const int err = errno;
  if (!ok && error) *error = Describe("cannot sync " + path, err);
  ::close(fd);
  return ok;
}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(const std::string& what, int err) {
  error_ = Describe(what, err);
  return false;
}

bool AtomicFile::Open(const std::string& path, const std::string& tmpSuffix) {
  // Must come before tmpPath_ changes: Abort unlinks by that path, so a file left open by an
  // earlier Open is removed under its own name.
  Abort();
  error_.clear();
  path_ = path;
  tmpPath_ = path + tmpSuffix;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      error_ = "cannot create folder " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  fd_ = ::open(tmpPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return Fail("cannot create " + tmpPath_, errno);
  return true;
}

bool AtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    error_ = "no open file to write";
    return false;
  }
  const char* p = static_cast<const char*>(data);
  // write may accept fewer bytes than asked: if it takes 4096 of 10000, p moves on and the loop
  // offers the other 5904.
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved because the close and unlink in Abort may overwrite errno. Afterwards fd_ is -1, so
      // a later Commit fails too and keeps this message.
      int err = errno;
      Abort();
      return Fail("cannot write " + tmpPath_, err);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) {
    // A message from an earlier failed step is kept, so the caller learns the first cause.
    if (error_.empty()) error_ = "no open file to commit";
    return false;
  }
  if (FsyncFd(fd_, tmpPath_) != 0) {
    int err = errno;
    Abort();
    return Fail("cannot sync " + tmpPath_, err);
  }
  int fd = fd_;
  // Cleared before close, even if that fails, so the destructor's Abort cannot close the same
  // descriptor number again.
  fd_ = -1;
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpPath_.c_str());
    return Fail("cannot close " + tmpPath_, err);
  }
  // When the rename worked and only the folder sync failed, the temporary name is already gone and
  // the unlink finds nothing to remove.
  if (!RenameAndSync(tmpPath_, path_, error_)) {
    ::unlink(tmpPath_.c_str());
    return false;
  }
  return true;
}

void AtomicFile::Abort() {
  // After a Commit fd_ is -1, which makes the destructor's call do nothing.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(tmpPath_.c_str());
}

bool AtomicFile::WriteAll(const std::string& path, std::string_view bytes, std::string* error,
                          const std::string& tmpSuffix) {
  AtomicFile f;
  bool ok = f.Open(path, tmpSuffix) && f.Write(bytes) && f.Commit();
  if (!ok && error) *error = f.error();
  return ok;
}

bool AtomicFile::CommitFile(const std::string& tmpPath, const std::string& path, std::string* error) {
  std::string err;
  // The data is synced before the rename, so that after a crash the target's name does not lead to
  // content that never reached the disk.
  bool ok = SyncFile(tmpPath, &err) && RenameAndSync(tmpPath, path, err);
  if (!ok && error) *error = err;
  return ok;
}

}  // namespace engine
