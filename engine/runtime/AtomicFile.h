#pragma once
// Files written so that a crash leaves the old content or the new one, never a mix: the bytes go
// to a temporary file beside the target, which is flushed and synced to disk, renamed over the
// target, and the folder is synced so that the rename lasts too. Every failure is reported to the
// caller; after one the target is as it was. No shared state: usable from any thread, one writer
// per target at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // aborts an uncommitted file
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates (or truncates) the temporary file path + tmpSuffix, creating missing folders.
  bool Open(const std::string& path, const std::string& tmpSuffix = ".tmp");
  bool Write(const void* data, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Syncs and closes the temporary file, renames it over the target and syncs the folder.
  bool Commit();
  // Closes and removes the temporary file; the target is untouched.
  void Abort();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  const std::string& tmpPath() const { return tmpPath_; }
  // Why the last step failed.
  const std::string& error() const { return error_; }

  // The whole content in one call: Open, Write, Commit.
  static bool WriteAll(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                       const std::string& tmpSuffix = ".tmp");
  // Commits a temporary file that was written and closed elsewhere (a download's "_TMP" file):
  // sync, rename over `path`, sync of the folder. On failure the temporary file is left as it is.
  static bool CommitFile(const std::string& tmpPath, const std::string& path, std::string* error = nullptr);

 private:
  bool Fail(const std::string& what, int err);

  int fd_ = -1;
  std::string path_;
  std::string tmpPath_;
  std::string error_;
};

}  // namespace engine
