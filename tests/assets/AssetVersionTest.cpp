/*
 * Drives the version table from a local record, through the merge with a server's record, to the
 * version.dat written in the cache folder. An entry is current when its local version has caught
 * up with its version; marking one changes memory at once and the disk later, through a delayed
 * save that frames, a flush or the engine's shutdown carry out. The tests therefore run frames or
 * flush before they read the file back. Many of them count log lines to tell how many writes were
 * really made.
 */
#include "assets/AssetVersion.h"

#include <atomic>
#include <chrono>

#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Time.h"
#include "tests/assets/AssetFixture.h"

namespace {
using namespace assettest;
using com::orbix::proto::ResouceVersion;

// version is what the record offers and local what the cache holds; 0 means no copy yet. The
// default size of 10 gives the sums in the size test.
void Add(ResouceVersion& r, const std::string& name, int version, int local, const std::string& md5, int size = 10) {
  auto* e = r.add_versionfiles();
  e->set_filename(name);
  e->set_version(version);
  e->set_localversion(local);
  e->set_filemd5name(md5);
  e->set_forceupdate(false);
  e->set_size(size);
}

// The stored names are 32 hex digits with at most one extension; kC has none.
const std::string kA = "0123456789ABCDEF0123456789ABCDEF.tavno3d";
const std::string kB = "FEDCBA9876543210FEDCBA9876543210.txt";
const std::string kC = "00000000000000000000000000000000";

class AssetVersionTest : public AssetFixture {
 protected:
  AssetVersion& V() { return *AssetVersion::instance(); }
  // All three entries are current, so a test that needs an outdated one adds it or merges a server
  // record.
  std::shared_ptr<ResouceVersion> LocalRecord() {
    auto r = std::make_shared<ResouceVersion>();
    r->set_version(3);
    r->set_svnversion(0);
    r->set_savetime("t");
    Add(*r, "UI/A.tavno3d", 2, 2, kA);
    Add(*r, "Conf/B.txt", 3, 3, kB);
    Add(*r, "Gone.bin", 1, 1, kC);
    return r;
  }
};

TEST_F(AssetVersionTest, LookupsOfKnownAndUnknownNames) {
  V().Init(nullptr, LocalRecord());
  EXPECT_EQ(V().GetMd5Name("UI/A.tavno3d"), kA);
  // An unknown name comes back as it was given, so a differing case shows up as the input itself.
  EXPECT_EQ(V().GetMd5Name("ui/a.tavno3d"), "ui/a.tavno3d") << "the table keys by the exact name";
  EXPECT_FALSE(V().IsAssetNeedUpdate("Nope"));
  EXPECT_EQ(CountLog("不存在的资源，资源名 = Nope"), 1);
  EXPECT_FALSE(V().GetRemoteUrl("UI/A.tavno3d")) << "current entry";
  EXPECT_EQ(CountLog("不需要更新的资源，资源名 = UI/A.tavno3d"), 1);

  // The text from the last dot on is dropped, and a name without a dot stays whole.
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {kA, kA.substr(0, 32)}, {"ABC", "ABC"}, {"a.b.c", "a.b"}})
    EXPECT_EQ(AssetVersion::GetRealMd5(in), out);
}

// The server's list decides which entries exist, and the old table supplies their local versions:
// B keeps 3 against the server's 4 and is out of date, while Gone.bin, absent from the server, is
// dropped from memory and disk.
TEST_F(AssetVersionTest, ServerMergeKeepsWhatTheCacheKnows) {
  V().Init(nullptr, LocalRecord());
  ResouceVersion server;
  server.set_version(4);
  server.set_svnversion(9);
  server.set_savetime("s");
  Add(server, "UI/A.tavno3d", 2, 0, kA);            // unchanged: stays current
  Add(server, "Conf/B.txt", 4, 0, kB);              // grew: out of date
  Add(server, "New.png", 4, 0, kC + ".png");        // new: localVersion 0
  HttpHelp::rootUrl = "http://127.0.0.1:1/root";
  V().InitServer(server, false);
  V().FlushSave();

  EXPECT_FALSE(V().IsAssetNeedUpdate("UI/A.tavno3d"));
  EXPECT_TRUE(V().IsAssetNeedUpdate("Conf/B.txt"));
  EXPECT_EQ(V().GetServerFileInfo("New.png")->localversion(), 0);
  EXPECT_FALSE(V().GetServerFileInfo("Gone.bin"));
  // The folder under ver is the entry's own version, here 4.
  EXPECT_EQ(*V().GetRemoteUrl("Conf/B.txt"), "http://127.0.0.1:1/root/ver/4/" + kB);

  auto saved = ReadRecord(cache / "version.dat");
  EXPECT_EQ(saved.version(), 4);
  EXPECT_EQ(saved.svnversion(), 9);
  EXPECT_EQ(saved.versionfiles_size(), 3);
  EXPECT_FALSE(FindEntry(saved, "Gone.bin"));
  EXPECT_FALSE(fs::exists(cache / "version.dat.tmp"));

  // Raises the local version to the entry's version; the result tells whether anything changed.
  EXPECT_TRUE(V().UpdateLocalMD5("Conf/B.txt"));
  EXPECT_FALSE(V().UpdateLocalMD5("Conf/B.txt")) << "already current";
  // With true the merge takes the server's entries as already held: New.png had local version 0
  // and is now current.
  V().InitServer(server, true);
  EXPECT_FALSE(V().IsAssetNeedUpdate("New.png"));
}

TEST_F(AssetVersionTest, BurstOfCompletedFilesIsSavedOnceTenFramesAfterTheLast) {
  auto r = LocalRecord();
  for (int i = 0; i < 10; ++i) Add(*r, "f" + std::to_string(i), 5, 0, kC);
  V().Init(nullptr, r);
  // Compares whole lines, since CountLog would also match the "SaveLocalVersionFile success" line.
  auto saves = [&] { return std::count(log.begin(), log.end(), std::string("SaveLocalVersionFile")); };
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(V().UpdateLocalMD5("f" + std::to_string(i)));
    engine::Application::RunFrame();
  }
  EXPECT_EQ(saves(), 0);
  // One frame already ran after the last mark, so these 8 make 9 and the next is the tenth. Each
  // mark restarts the wait; counted from the first mark, the save would have come inside the loop
  // above.
  for (int i = 0; i < 8; ++i) engine::Application::RunFrame();
  EXPECT_EQ(saves(), 0);
  engine::Application::RunFrame();
  EXPECT_EQ(saves(), 1);
  // Nothing is pending any more, so neither further frames nor a flush may save again.
  for (int i = 0; i < 20; ++i) engine::Application::RunFrame();
  V().FlushSave();
  EXPECT_EQ(saves(), 1);
  EXPECT_EQ(CountLog("SaveLocalVersionFile success"), 1);
  auto saved = ReadRecord(cache / "version.dat");
  ASSERT_TRUE(FindEntry(saved, "f9"));
  EXPECT_EQ(FindEntry(saved, "f9")->localversion(), 5);
}

// The total is 3 * 10 + 100 = 130, and the 30 are the current files. The share goes by number of
// files, not by size: 1 old of 4 is 0.25. Once downloadStartCount is set it is the divisor, so 1
// of 2 is 0.5, and 0 gives 0 instead of a division.
TEST_F(AssetVersionTest, SizesAndShareOfOldFiles) {
  EXPECT_EQ(V().OldResPercent(), 0.0f) << "empty table: no division by zero";
  auto r = LocalRecord();
  Add(*r, "old1", 5, 0, kC, 100);
  V().Init(nullptr, r);
  EXPECT_EQ(V().AllVersionFilesTotalSize(), 130);
  EXPECT_EQ(V().DownloadFileSize(), 30);
  EXPECT_FLOAT_EQ(V().OldResPercent(), 0.25f);
  V().downloadStartCount = 0;
  EXPECT_EQ(V().OldResPercent(), 0.0f);
  V().downloadStartCount = 2;
  EXPECT_FLOAT_EQ(V().OldResPercent(), 0.5f);
}

TEST_F(AssetVersionTest, CachePathWithFileSchemeIsWrittenWithoutIt) {
  GameVars::localCacheAssetPath = "file://" + cache.string() + "/";
  V().Init(nullptr, LocalRecord());
  ASSERT_TRUE(V().SaveLocalVersionFile());
  V().FlushSave();
  EXPECT_TRUE(fs::exists(cache / "version.dat"));
}

TEST_F(AssetVersionTest, AFailedWriteIsReportedToItsCallerAndLogged) {
  // The cache "folder" is a file, so "version.dat" cannot be written under it.
  WriteFile(cache / "blocked", "x");
  GameVars::localCacheAssetPath = (cache / "blocked").string() + "/";
  V().Init(nullptr, LocalRecord());
  std::vector<std::pair<bool, std::string>> outcomes;
  auto note = [&](bool ok, const std::string& e) { outcomes.emplace_back(ok, e); };
  ASSERT_TRUE(V().SaveLocalVersionFile(note));
  ResouceVersion server = *LocalRecord();
  Add(server, "Later.bin", 2, 0, kC);
  V().InitServer(server, false, note);
  // The outcome comes through the callback while frames run; the true returned above only says
  // that the save was accepted.
  ASSERT_TRUE(RunFramesUntil([&] { return outcomes.size() == 2; }));
  for (const auto& [ok, e] : outcomes) {
    EXPECT_FALSE(ok);
    EXPECT_NE(e.find("blocked"), std::string::npos) << e;
  }
  EXPECT_EQ(CountLog("SaveLocalVersionFile failed : " + (cache / "blocked").string() + "/version.dat : "), 2);
  EXPECT_EQ(CountLog("SaveLocalVersionFile success"), 0);
  // The delayed save fails the same way, logged.
  ASSERT_TRUE(V().UpdateLocalMD5("Later.bin"));
  ASSERT_TRUE(RunFramesUntil([&] { return CountLog("SaveLocalVersionFile failed") == 3; }));
  EXPECT_EQ(errors.size(), 3u);
  // No record: nothing to write, said at once.
  V().Clear();
  EXPECT_FALSE(V().SaveLocalVersionFile(note));
  // A save refused at once reports through its return value alone; its callback is not called.
  EXPECT_EQ(outcomes.size(), 2u);
}

// No frame runs between the five requests, so the first is in flight while the other four wait.
// One later write serves those four, yet each of the five callbacks is still called.
TEST_F(AssetVersionTest, SavesWaitForTheWriteInFlightAndALaterOneSupersedesThePendingOnes) {
  auto r = LocalRecord();
  for (int i = 0; i < 5; ++i) Add(*r, "f" + std::to_string(i), 5, 0, kC);
  V().Init(nullptr, r);
  int done = 0;
  const int frame = engine::Time::frameCount();
  for (int i = 0; i < 5; ++i) {
    V().UpdateLocalMD5("f" + std::to_string(i));
    ASSERT_TRUE(V().SaveLocalVersionFile([&](bool ok, const std::string& e) {
      EXPECT_TRUE(ok) << e;
      ++done;
    }));
  }
  EXPECT_EQ(engine::Time::frameCount(), frame) << "nothing waited for the disk";
  EXPECT_TRUE(V().isSaving());
  ASSERT_TRUE(RunFramesUntil([&] { return done == 5; }));
  EXPECT_FALSE(V().isSaving());
  EXPECT_EQ(CountLog("SaveLocalVersionFile success"), 2) << "the one in flight, then one for the four asked meanwhile";
  const auto saved = ReadRecord(cache / "version.dat");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FindEntry(saved, "f" + std::to_string(i))->localversion(), 5);
  EXPECT_FALSE(fs::exists(cache / "version.dat.tmp"));
}

TEST_F(AssetVersionTest, SavesAskedEveryFrameWriteAFewTimesASecondAndTheLastOneLands) {
  auto r = LocalRecord();
  Add(*r, "f", 5, 0, kC);
  V().Init(nullptr, r);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  int frames = 0;
  while (std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(V().SaveLocalVersionFile());
    engine::Application::RunFrame();
    ++frames;
  }
  // Marked after the loop, so local version 5 on disk can come just from the final save and not
  // from one of the earlier writes.
  V().UpdateLocalMD5("f");
  ASSERT_TRUE(V().SaveLocalVersionFile());
  ASSERT_TRUE(RunFramesUntil([&] { return !V().isSaving(); }));
  const int writes = CountLog("SaveLocalVersionFile success");
  EXPECT_GE(writes, 2);
  EXPECT_LE(writes, 8) << "a write at most every " << AssetVersion::kWriteSpacing.count() << " ms, over " << frames
                       << " frames";
  EXPECT_EQ(FindEntry(ReadRecord(cache / "version.dat"), "f")->localversion(), 5) << "the last save is on disk";
}

TEST_F(AssetVersionTest, ShutdownWritesThePendingSave) {
  auto r = LocalRecord();
  Add(*r, "late", 5, 0, kC);
  V().Init(nullptr, r);
  V().SaveLocalVersionFile();
  V().UpdateLocalMD5("late");
  V().SaveLocalVersionFile();
  // Shutdown has to finish the write in flight and then the waiting one that carries the mark. The
  // log callback is still attached here, so both successes are counted.
  engine::Application::Reset();
  const auto saved = ReadRecord(cache / "version.dat");
  ASSERT_TRUE(FindEntry(saved, "late"));
  EXPECT_EQ(FindEntry(saved, "late")->localversion(), 5);
  EXPECT_EQ(CountLog("SaveLocalVersionFile success"), 2);
}

TEST_F(AssetVersionTest, MarksOfTheLastFramesBeforeShutdownAreWritten) {
  auto r = LocalRecord();
  Add(*r, "late", 5, 0, kC);
  V().Init(nullptr, r);
  // Fewer frames than the delayed save waits.
  V().UpdateLocalMD5("late");
  V().MarkOutOfDate("Conf/B.txt");
  for (int i = 0; i < 3; ++i) engine::Application::RunFrame();
  // Three frames are fewer than the ten the delayed save waits, so what is on disk later was
  // written by Reset.
  ASSERT_FALSE(fs::exists(cache / "version.dat"));
  engine::Application::Reset();
  const auto saved = ReadRecord(cache / "version.dat");
  ASSERT_TRUE(FindEntry(saved, "late") && FindEntry(saved, "Conf/B.txt"));
  EXPECT_EQ(FindEntry(saved, "late")->localversion(), 5);
  // Marking out of date stores this special local version, and it must survive the save so that
  // the next start sees it.
  EXPECT_EQ(FindEntry(saved, "Conf/B.txt")->localversion(), AssetVersion::kRefusedCopy);
}

TEST_F(AssetVersionTest, AFailedWriteStaysPendingAndIsWrittenLater) {
  auto r = LocalRecord();
  Add(*r, "f", 5, 0, kC);
  Add(*r, "g", 5, 0, kC);
  V().Init(nullptr, r);
  const std::string target = (cache / "version.dat").string();
  std::atomic<bool> diskFails{true};
  // Returning false makes that step fail. Only the final rename onto version.dat is refused, so an
  // older version.dat stays as it was.
  engine::AtomicFile::SetStepHookForTest([&](engine::AtomicFile::Step s, const std::string&, const std::string& to) {
    return !(diskFails && s == engine::AtomicFile::Step::Rename && to == target);
  });
  // Removes the hook even when an ASSERT leaves the test early. It is declared after the locals
  // the hook refers to, so it is destroyed before them.
  struct Reset {
    ~Reset() { engine::AtomicFile::SetStepHookForTest(nullptr); }
  } reset;
  // -2 is no file and -3 no such entry, kept apart from 0, a real local version.
  const auto localVersionOnDisk = [&](const std::string& name) {
    if (!fs::exists(target)) return -2;
    const ResouceVersion saved = ReadRecord(target);
    const auto* e = FindEntry(saved, name);
    return e ? e->localversion() : -3;
  };

  // The delayed save fails: the mark is written once the disk takes it, with no save asked again.
  V().UpdateLocalMD5("f");
  ASSERT_TRUE(RunFramesUntil([&] { return CountLog("SaveLocalVersionFile failed : " + target) == 1; }));
  EXPECT_TRUE(V().isSaving()) << "still pending";
  diskFails = false;
  ASSERT_TRUE(RunFramesUntil([&] { return CountLog("SaveLocalVersionFile success : " + target) == 1; }));
  EXPECT_EQ(localVersionOnDisk("f"), 5);
  EXPECT_FALSE(V().isSaving());

  // A flush that fails (the shutdown's) leaves its save pending too.
  diskFails = true;
  V().UpdateLocalMD5("g");
  V().FlushSave();
  EXPECT_EQ(CountLog("SaveLocalVersionFile failed : " + target), 2);
  EXPECT_TRUE(V().isSaving());
  // The file from the earlier write is still there, with g not yet marked.
  EXPECT_EQ(localVersionOnDisk("g"), 0);
  diskFails = false;
  V().FlushSave();
  EXPECT_EQ(localVersionOnDisk("g"), 5);
  EXPECT_FALSE(V().isSaving());
}

// The bad names climb out of the folder, hold a path after the digits, have two extensions, the
// wrong length or a letter that is not hex. Each is logged as one error and costs just its own
// entry: six names and the negative version make 7 errors and leave 3 entries.
TEST_F(AssetVersionTest, UnsafeNamesFromARecordAreRefused) {
  auto r = LocalRecord();
  for (const std::string& bad : std::vector<std::string>{"../../evil", "0123456789ABCDEF0123456789ABCDEF/../../x",
                                "0123456789ABCDEF0123456789ABCDEF.a.b", "0123456789abcdef", "",
                                "0123456789ABCDEF0123456789ABCDEG"})
    Add(*r, "bad" + std::to_string(r->versionfiles_size()), 1, 0, bad);
  // Its stored name is a good one, so the version alone gets it refused.
  Add(*r, "negative", -1, 0, kC);
  V().Init(nullptr, r);
  EXPECT_EQ(V().Count(), 3u) << "only the three sound entries";
  EXPECT_EQ(errors.size(), 7u);
  EXPECT_FALSE(V().GetServerFileInfo("negative"));
  for (const std::string& good : std::vector<std::string>{kA, kB, kC, kC + ".mp3", std::string("0123456789abcdef0123456789abcdef")})
    EXPECT_TRUE(AssetVersion::IsSafeMd5Name(good)) << good;
}

}  // namespace
