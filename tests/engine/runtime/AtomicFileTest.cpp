#include "engine/runtime/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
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
  EXPECT_FALSE(AtomicFile::WriteAll(blocker + "/sub/x.json", "data", &err));
  EXPECT_NE(err.find("cannot create"), std::string::npos) << err;

  // The target is a folder: the rename fails.
  fs::create_directories(dir.file("target/inside"));
  err.clear();
  EXPECT_FALSE(AtomicFile::WriteAll(dir.file("target"), "data", &err));
  EXPECT_NE(err.find("cannot rename"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(dir.file("target/inside")));
  EXPECT_FALSE(fs::exists(dir.file("target.tmp")));

  // A write that fails half-way (the file size limit stands in for a full disk).
  std::string path = dir.Write("keep.bin", "old content");
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  err.clear();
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

  EXPECT_FALSE(AtomicFile::CommitFile(path + "_TMP", path, &err));
  EXPECT_NE(err.find(path + "_TMP"), std::string::npos) << err;
  EXPECT_EQ(dir.Read("cache/ABC.bin"), "downloaded");
}

}  // namespace
