/*
 * Runs AtomicFile against real files in a temporary folder and checks both the bytes left at the
 * target and whether the temporary file beside it is gone. Data reaches the target in one WriteAll
 * call, through Open, Write and Commit on an object, or through CommitFile for a temporary file
 * written elsewhere. Failures come from the file system itself, from a lowered file size limit and
 * from a step hook that turns a sync down. The limit, the signal handler and the hook outlive a
 * test unless it puts them back.
 */
#include "engine/runtime/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <vector>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

using engine::AtomicFile;
namespace fs = std::filesystem;

namespace {

TEST(AtomicFileTest, WriteAllReplacesTheFileAndLeavesNoTemporary) {
  test::TempDir dir;
  std::string path = dir.file("a/b/prefs.json");
  std::string err;
  ASSERT_TRUE(AtomicFile::WriteAll(path, "first", &err)) << err;
  // The length of 6 keeps the zero byte inside the content; built from the bare literal, the
  // string would end after "sec".
  ASSERT_TRUE(AtomicFile::WriteAll(path, std::string("sec\0nd", 6), &err)) << err;
  EXPECT_EQ(dir.Read("a/b/prefs.json"), std::string("sec\0nd", 6));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(AtomicFileTest, StreamedWriteReachesTheTargetOnlyAtCommit) {
  test::TempDir dir;
  std::string path = dir.Write("data.bin", "old");
  {
    AtomicFile f;
    ASSERT_TRUE(f.Open(path, "_TMP")) << f.error();
    EXPECT_EQ(f.tmpPath(), path + "_TMP");
    ASSERT_TRUE(f.Write("new "));
    ASSERT_TRUE(f.Write("bytes"));
    EXPECT_EQ(dir.Read("data.bin"), "old");
    ASSERT_TRUE(f.Commit()) << f.error();
    // Checked while f is still in scope, so it is Commit that closes the file and not the
    // destructor.
    EXPECT_FALSE(f.isOpen());
  }
  EXPECT_EQ(dir.Read("data.bin"), "new bytes");
  EXPECT_FALSE(fs::exists(path + "_TMP"));

  // Dropped without a commit: the temporary file goes, the target stays.
  {
    AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    ASSERT_TRUE(f.Write("abandoned"));
  }
  EXPECT_EQ(dir.Read("data.bin"), "new bytes");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Each failing step is reported with its reason, and the old file is untouched.
TEST(AtomicFileTest, FailuresAreReportedAndKeepTheOldFile) {
  test::TempDir dir;
  std::string blocker = dir.Write("blocker", "a file, not a folder");
  std::string err;
  // The parent of the new file would have to lie below a regular file, so making the folders fails
  // before there is anything to write.
  EXPECT_FALSE(AtomicFile::WriteAll(blocker + "/sub/x.json", "data", &err));
  EXPECT_NE(err.find("cannot create"), std::string::npos) << err;

  // The target is a folder: the rename fails.
  fs::create_directories(dir.file("target/inside"));
  err.clear();
  // The data is already in target.tmp when the rename onto a folder fails, so this path also has a
  // temporary file to remove.
  EXPECT_FALSE(AtomicFile::WriteAll(dir.file("target"), "data", &err));
  EXPECT_NE(err.find("cannot rename"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(dir.file("target/inside")));
  EXPECT_FALSE(fs::exists(dir.file("target.tmp")));

  // A write that fails half-way (the file size limit stands in for a full disk).
  std::string path = dir.Write("keep.bin", "old content");
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
  // error, so this must come before the limit is lowered.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit changes; the hard limit stays as it was, which lets the process raise the
  // soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  err.clear();
  // 10000 bytes cannot fit under 4096. The result is only stored here and checked once the limit
  // is restored, because the limit holds for every file this process writes, a test log included.
  bool ok = AtomicFile::WriteAll(path, std::string(10000, 'x'), &err);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  EXPECT_EQ(dir.Read("keep.bin"), "old content");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(AtomicFileTest, CommitFileMovesAFinishedTemporaryFile) {
  test::TempDir dir;
  std::string path = dir.Write("cache/ABC.bin", "old");
  dir.Write("cache/ABC.bin_TMP", "downloaded");
  std::string err;
  ASSERT_TRUE(AtomicFile::CommitFile(path + "_TMP", path, &err)) << err;
  EXPECT_EQ(dir.Read("cache/ABC.bin"), "downloaded");
  EXPECT_FALSE(fs::exists(path + "_TMP"));

  // The first commit used up the temporary file, so a second one has no source; the error names
  // that path and the target keeps its content.
  EXPECT_FALSE(AtomicFile::CommitFile(path + "_TMP", path, &err));
  EXPECT_NE(err.find(path + "_TMP"), std::string::npos) << err;
  EXPECT_EQ(dir.Read("cache/ABC.bin"), "downloaded");
}

// One call of the step hook. The defaulted comparison lets a whole sequence of steps be checked at
// once, order included.
struct Seen {
  AtomicFile::Step step;
  std::string path, to;
  bool operator==(const Seen&) const = default;
};

// Every sync and rename goes through the seam: the data is synced before the rename, the folder
// after it; a forced sync failure keeps the old file and says why.
TEST(AtomicFileTest, TheFileIsSyncedBeforeItsRenameAndTheFolderAfterIt) {
  test::TempDir dir;
  std::string path = dir.Write("cache/version.dat", "old");
  std::vector<Seen> seen;
  std::string failOn;
  // Returning false makes the step fail, here the one whose path equals failOn. The lambda refers
  // to locals of the test, so it must be unset before they go.
  AtomicFile::SetStepHookForTest([&](AtomicFile::Step s, const std::string& p, const std::string& to) {
    seen.push_back({s, p, to});
    return p != failOn;
  });
  std::string err;
  ASSERT_TRUE(AtomicFile::WriteAll(path, "new", &err)) << err;
  const std::string folder = fs::path(path).parent_path().string();
  using S = AtomicFile::Step;
  EXPECT_EQ(seen, (std::vector<Seen>{{S::SyncFile, path + ".tmp", ""}, {S::Rename, path + ".tmp", path}, {S::SyncFolder, folder, ""}}));

  struct Case {
    const char* what;
    std::function<bool(std::string*)> commit;
    std::string failOn;
    // WriteAll removes the temporary file it made itself, while CommitFile leaves the caller's
    // file in place after a failure.
    bool tmpLeft;
  } cases[] = {
      {"WriteAll", [&](std::string* e) { return AtomicFile::WriteAll(path, "newer", e); }, path + ".tmp", false},
      {"CommitFile",
       [&](std::string* e) {
         dir.Write("cache/version.dat_TMP", "newer");
         return AtomicFile::CommitFile(path + "_TMP", path, e);
       },
       path + "_TMP", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    failOn = c.failOn;
    err.clear();
    EXPECT_FALSE(c.commit(&err));
    EXPECT_NE(err.find("cannot sync " + c.failOn), std::string::npos) << err;
    // A step refused by the hook is reported as an I/O error, with the system's text for EIO.
    EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
    EXPECT_EQ(dir.Read("cache/version.dat"), "new") << "the old file stays";
    EXPECT_EQ(fs::exists(c.failOn), c.tmpLeft);
    ASSERT_EQ(seen.size(), 1u) << "no rename after a failed sync";
  }
  AtomicFile::SetStepHookForTest(nullptr);
  fs::remove(path + "_TMP");
}

}  // namespace
