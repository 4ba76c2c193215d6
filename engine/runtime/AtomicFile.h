#pragma once
// Files written so that a crash leaves the old content or the new one, never a mix: the bytes go
// to a temporary file beside the target, which is flushed and synced to disk, renamed over the
// target, and the folder is synced so that the rename lasts too. Every failure is reported to the
// caller; after one the target is as it was, but for a failed sync of the folder after the rename:
// the new content is then in place, though the rename may not last a crash. No shared state:
// usable from any thread, one writer per target at a time (the test seam below is the one shared
// thing, set by tests).
#include <cstddef>
#include <functional>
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

  // The steps of CommitFile, for a caller that syncs one folder for many renames. Until the folder
  // is synced a rename may not survive a crash, though the file's data does.
  static bool SyncFile(const std::string& path, std::string* error = nullptr);
  static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
  // A file system that cannot sync folders (EINVAL) counts as synced.
  static bool SyncFolder(const std::string& folder, std::string* error = nullptr);

  // Test seam: called on the working thread before every sync of a file (path), rename (path,
  // to) and sync of a folder (path) that this class makes; false makes that step fail with EIO.
  enum class Step { SyncFile, Rename, SyncFolder };
  using StepHook = std::function<bool(Step step, const std::string& path, const std::string& to)>;
  static void SetStepHookForTest(StepHook hook);

 private:
  bool Fail(const std::string& what, int err);

  int fd_ = -1;
  std::string path_;
  std::string tmpPath_;
  std::string error_;
};

}  // namespace engine
