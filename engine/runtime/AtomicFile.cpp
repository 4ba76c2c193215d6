#include "engine/runtime/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

std::string Describe(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Syncs the folder that holds `path`, so that a rename inside it survives a crash. A file system
// that cannot sync folders (EINVAL) counts as synced.
bool SyncFolder(const std::string& path, std::string& error) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Describe("cannot open folder " + folder.string(), errno);
    return false;
  }
  int r = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (r != 0 && err != EINVAL) {
    error = Describe("cannot sync folder " + folder.string(), err);
    return false;
  }
  return true;
}

bool RenameAndSync(const std::string& tmpPath, const std::string& path, std::string& error) {
  if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
    error = Describe("cannot rename " + tmpPath + " to " + path, errno);
    return false;
  }
  return SyncFolder(path, error);
}

}  // namespace

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(const std::string& what, int err) {
  error_ = Describe(what, err);
  return false;
}

bool AtomicFile::Open(const std::string& path, const std::string& tmpSuffix) {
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
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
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
    if (error_.empty()) error_ = "no open file to commit";
    return false;
  }
  if (::fsync(fd_) != 0) {
    int err = errno;
    Abort();
    return Fail("cannot sync " + tmpPath_, err);
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpPath_.c_str());
    return Fail("cannot close " + tmpPath_, err);
  }
  if (!RenameAndSync(tmpPath_, path_, error_)) {
    ::unlink(tmpPath_.c_str());
    return false;
  }
  return true;
}

void AtomicFile::Abort() {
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
  int fd = ::open(tmpPath.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  if (!ok) err = Describe("cannot open " + tmpPath, errno);
  if (ok && ::fsync(fd) != 0) {
    err = Describe("cannot sync " + tmpPath, errno);
    ok = false;
  }
  if (fd >= 0) ::close(fd);
  ok = ok && RenameAndSync(tmpPath, path, err);
  if (!ok && error) *error = err;
  return ok;
}

}  // namespace engine
