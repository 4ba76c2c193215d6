/*
 * Runs the single-file, bulk and direct downloads against a local HTTP server and checks what ends
 * up in the cache, the version table, the callbacks and the log. The fixture packs five small
 * files into the server's folder and marks them out of date in record; InitTable copies record
 * into AssetVersion, so a test edits record first and calls InitTable after. A test then sets
 * faults by remote path, starts a load and runs frames until a callback or flag ends the wait. The
 * server's request counts show how many attempts were made.
 */
#include <mutex>
#include <random>

#include <httplib.h>

#include "assets/AssetVersion.h"
#include "assets/HttpDldFile.h"
#include "assets/Helps.h"
#include "assets/HttpPreDldFile.h"
#include "core/base/LuaFacade.h"
#include "engine/http/Network.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/scene/GameObject.h"
#include "tests/assets/AssetFixture.h"
#include "tests/support/HttpServer.h"

namespace {
using namespace assettest;
using testsupport::HttpServer;
using FileVersionPtr = std::shared_ptr<com::orbix::proto::FileVersion>;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(g());
  return s;
}

class DownloadTest : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    WriteFile(dir / "src/Conf/data.txt", RandomBytes(30000, 1));
    WriteFile(dir / "src/a.bin", RandomBytes(5000, 2));
    WriteFile(dir / "src/b.bin", RandomBytes(7000, 3));
    // Equal content means an equal digest and so one remote name for two entries: five entries,
    // four files to fetch.
    WriteFile(dir / "src/same1.bin", "same content");
    WriteFile(dir / "src/same2.bin", "same content");
    std::string out;
    ASSERT_EQ(RunAssetPack("--src " + Quote((dir / "src").string()) + " --server " + Quote((dir / "www").string()) +
                               " --version 2",
                           &out),
              0)
        << out;
    record = ReadRecord(dir / "www/ver/2/version.dat");
    for (auto& e : *record.mutable_versionfiles()) e.set_localversion(0);
    server = std::make_unique<HttpServer>((dir / "www").string());
    HttpHelp::rootUrl = server->url();
    // Keeps the names of the notices sent to the scripts. The body is kept when it is a list of
    // strings; for another type any_cast gives null and the previous noticeBody stays.
    LuaFacade::callback = [this](const std::string& name, const std::any& body, const std::string&) {
      notices.push_back(name);
      if (auto* v = std::any_cast<std::vector<std::string>>(&body)) noticeBody = *v;
    };
  }
  void TearDown() override {
    LuaFacade::callback = nullptr;
    // One test makes the network unreachable, and the setting would outlive that test if it were
    // not put back.
    engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Application::Reset();
    engine::WebRequest::CloseIdleConnections();
    server.reset();
    AssetFixture::TearDown();
  }
  // Works on a copy, so that files marked current in the table leave record untouched and a
  // further call makes everything out of date again. Files in the cache are not removed; a test
  // that wants a real fetch deletes them.
  void InitTable() { AssetVersion::instance()->Init(nullptr, std::make_shared<com::orbix::proto::ResouceVersion>(record)); }
  std::string Md5Of(const std::string& name) { return FindEntry(record, name)->filemd5name(); }
  std::string RemotePath(const std::string& name) { return "/ver/2/" + Md5Of(name); }
  bool NoTmpFiles() {
    for (auto& e : fs::directory_iterator(cache))
      if (e.path().string().find("_TMP") != std::string::npos) return false;
    return true;
  }

  com::orbix::proto::ResouceVersion record;
  std::unique_ptr<HttpServer> server;
  std::vector<std::string> notices;
  std::vector<std::string> noticeBody;
};

// ---- single-file downloader

struct SingleOutcome {
  bool done = false, ok = false;
  std::string error;
};

// Turns the callback-style load into a plain call: the callbacks write into o by reference, and
// frames run until one of them has fired.
SingleOutcome LoadOne(const std::string& name) {
  SingleOutcome o;
  HttpDldFile::instance()->Load(
      name, [&](const std::string&) { o.done = o.ok = true; },
      [&](const std::string&, const std::string& e) {
        o.done = true;
        o.error = e;
      });
  EXPECT_TRUE(RunFramesUntil([&] { return o.done; }));
  return o;
}

TEST_F(DownloadTest, SingleFileIsVerifiedAndMovedIntoTheCache) {
  InitTable();
  auto o = LoadOne("Conf/data.txt");
  EXPECT_TRUE(o.ok) << o.error;
  // The cached file is named after its digest; GetRealMd5 gives the digest part of that name to
  // compare with the bytes on disk.
  EXPECT_EQ(Helps::GetFileMD5((cache / Md5Of("Conf/data.txt")).string()), AssetVersion::GetRealMd5(Md5Of("Conf/data.txt")));
  EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate("Conf/data.txt"));
  EXPECT_TRUE(NoTmpFiles());
  EXPECT_EQ(server->RequestCount(RemotePath("Conf/data.txt")), 1);

  // Current now: reported in a later frame without a request.
  auto again = LoadOne("Conf/data.txt");
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(server->RequestCount(RemotePath("Conf/data.txt")), 1);

  auto unknown = false;
  // The success callback may be null here, and the refusal comes inside Load itself: no frame runs
  // before the check.
  HttpDldFile::instance()->Load("Nope", nullptr, [&](const std::string& n, const std::string& e) {
    unknown = n == "Nope" && e == "FileVersion == null";
  });
  EXPECT_TRUE(unknown) << "refused at once";
}

// The single-file downloader makes up to four attempts. Three wrong bodies therefore still end in
// success on the fourth request, while a fault set with -1 times lasts through all four and fails.
// The cases share one server and one cache, so each starts by clearing what the last one left.
TEST_F(DownloadTest, SingleFileFaultsAndRetries) {
  struct Case {
    const char* what;
    HttpServer::Fault fault;
    int times;
    bool ok;
    int requests;
    std::string errorPart;
  } cases[] = {
      {"dropped once", HttpServer::Fault::DropMidFile, 1, true, 2, ""},
      {"wrong body three times", HttpServer::Fault::WrongBody, 3, true, 4, ""},
      {"wrong body always", HttpServer::Fault::WrongBody, -1, false, 4, "File md5 not the same."},
      // A declared length other than the entry's size fails before the body.
      {"lying length always", HttpServer::Fault::ShortLength, -1, false, 4, "Response length 2500 differs from the expected 5000 bytes"},
      {"404", HttpServer::Fault::NotFound, -1, false, 4, "404"},
      {"500", HttpServer::Fault::ServerError, -1, false, 4, "500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitTable();
    // A good file left by an earlier case would be accepted by its digest and no request would be
    // made.
    fs::remove(cache / Md5Of("a.bin"));
    server->ResetRequests();
    server->ClearFaults();
    notices.clear();
    server->SetFault(RemotePath("a.bin"), c.fault, c.times);
    auto o = LoadOne("a.bin");
    EXPECT_EQ(o.ok, c.ok) << o.error;
    EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << o.error;
    EXPECT_EQ(server->RequestCount(RemotePath("a.bin")), c.requests);
    auto reqs = server->Requests();
    for (size_t i = 0; i < reqs.size(); ++i)
      EXPECT_EQ(reqs[i].find("?ver=") != std::string::npos, i >= 2) << "cache-buster on the third and fourth: " << reqs[i];
    EXPECT_TRUE(NoTmpFiles());
    EXPECT_EQ(fs::exists(cache / Md5Of("a.bin")), c.ok) << "nothing half-written is taken for a good file";
    EXPECT_EQ(AssetVersion::instance()->IsAssetNeedUpdate("a.bin"), !c.ok);
    if (!c.ok) {
      // One notice per failed load, not per attempt. Its body holds the name, the plain url
      // without the ver parameter, and the error the callback received.
      ASSERT_EQ(notices, std::vector<std::string>{"HTTP_DOWNLOAD_FILE_FAILED"});
      EXPECT_EQ(noticeBody, (std::vector<std::string>{"a.bin", server->url() + RemotePath("a.bin"), o.error}));
    }
  }
}

TEST_F(DownloadTest, SlowServerPastTheTimeOutFails) {
  // The limit of 0.2 s is far below the server's 2000 ms delay, so the request ends by the time
  // limit and not by the answer.
  HttpDldFile::downloadTimeout = 0.2;
  server->SetSlowDelayMs(2000);
  server->SetFault(RemotePath("b.bin"), HttpServer::Fault::Slow);
  InitTable();
  auto o = LoadOne("b.bin");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Request timeout");
  EXPECT_TRUE(NoTmpFiles());
}

TEST_F(DownloadTest, UnsafeNamesAreNeverFetchedOrWritten) {
  auto* e = record.add_versionfiles();
  e->set_filename("evil");
  e->set_version(2);
  e->set_localversion(0);
  // Joined to the cache folder, this name would lead two levels up and out of it.
  e->set_filemd5name("../../outside.txt");
  e->set_forceupdate(false);
  e->set_size(1);
  InitTable();
  EXPECT_FALSE(AssetVersion::instance()->GetServerFileInfo("evil"));
  EXPECT_FALSE(errors.empty());
  // The table has already refused the entry, so it is handed to the bulk downloader directly to
  // show that the downloader checks the name itself. The refusal arrives as an ordinary failure,
  // and the server sees no request.
  auto fv = std::make_shared<com::orbix::proto::FileVersion>(*e);
  std::vector<std::string> failed;
  HttpPreDldFile::instance()->Load({fv}, "", 1, [] {}, [&](const std::vector<std::string>& f) { failed = f; });
  EXPECT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
  EXPECT_EQ(failed, std::vector<std::string>{"evil"});
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_FALSE(fs::exists(dir / "outside.txt"));
}

// ---- bulk downloader

std::vector<FileVersionPtr> OutOfDate() {
  std::vector<FileVersionPtr> out;
  // An entry is current when its two versions are equal. The list holds shared pointers, not
  // copies of the entries.
  for (auto& e : AssetVersion::instance()->Entries())
    if (e->localversion() != e->version()) out.push_back(e);
  return out;
}

// Counts entries, not distinct files: same1.bin and same2.bin contribute 12 bytes each, and the
// five entries together give 30000 + 5000 + 7000 + 12 + 12 = 42024.
int64_t TotalSize(const std::vector<FileVersionPtr>& list) {
  int64_t s = 0;
  for (auto& e : list) s += e->size();
  return s;
}

TEST_F(DownloadTest, BulkDownloadCompletesOnceWithProgressOne) {
  InitTable();
  auto list = OutOfDate();
  ASSERT_EQ(list.size(), 5u);
  int completions = 0;
  int outOfDateAtCallback = -1;
  auto* bulk = HttpPreDldFile::instance();
  bulk->Load(list, "", TotalSize(list), [&] {
    // The count has to be taken inside the callback: once frames have run on, the last entry is
    // current as well.
    ++completions;
    outOfDateAtCallback = static_cast<int>(OutOfDate().size());
  });
  EXPECT_TRUE(RunFramesUntil([&] { return completions > 0; }));
  for (int i = 0; i < 5; ++i) engine::Application::RunFrame();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(outOfDateAtCallback, 1) << "the last file is marked current right after the callback";
  EXPECT_TRUE(OutOfDate().empty());
  EXPECT_DOUBLE_EQ(bulk->downloadProgress(), 1.0);
  // Both entries of the shared file count towards the size although it was fetched once.
  EXPECT_EQ(bulk->currDownloadSize(), TotalSize(list));
  EXPECT_EQ(server->RequestCount("/ver/2/" + Md5Of("same1.bin")), 1) << "equal content is fetched once";
  EXPECT_TRUE(NoTmpFiles());
}

// Reads the bulk downloader's count in each Update, where the loading screen reads it: after the
// drain that ended a request, before its task resumed and checked the digest.
class ProgressSampler : public engine::Component {
 public:
  void Update() override {
    HttpPreDldFile* d = HttpPreDldFile::instance();
    // Frames outside a download are skipped, so that sizes left over from a finished one are not
    // sampled.
    if (!d->isOn()) return;
    sizes.push_back(d->currDownloadSize());
    shares.push_back(d->downloadProgress());
  }
  std::vector<int64_t> sizes;
  std::vector<float> shares;
};

TEST_F(DownloadTest, BulkFileWhoseDigestFailsNeverCountsWhole) {
  InitTable();
  auto entry = AssetVersion::instance()->GetServerFileInfo("Conf/data.txt");
  ASSERT_TRUE(entry);
  // The wrong bytes arrive in full length on both attempts. There is thus a moment when the whole
  // size has been received but the digest is still unchecked, and the progress must stay below 1
  // then too.
  server->SetFault(RemotePath("Conf/data.txt"), HttpServer::Fault::WrongBody);
  auto* sampler = engine::GameObject::Create("sampler")->AddComponent<ProgressSampler>();
  std::vector<std::string> failed;
  auto* bulk = HttpPreDldFile::instance();
  bulk->Load({entry}, "", entry->size(), [] {}, [&](const std::vector<std::string>& f) { failed = f; });
  ASSERT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
  EXPECT_EQ(server->RequestCount(RemotePath("Conf/data.txt")), 2) << "both attempts ran";
  ASSERT_FALSE(sampler->sizes.empty());
  for (size_t i = 0; i < sampler->sizes.size(); ++i) {
    EXPECT_LT(sampler->sizes[i], entry->size()) << "frame " << i;
    EXPECT_LT(sampler->shares[i], 1.0f) << "frame " << i;
  }
  EXPECT_EQ(bulk->currDownloadSize(), 0);

  // A good file counts whole once its digest matched.
  server->ClearFaults();
  bool done = false;
  fs::remove(cache / entry->filemd5name());
  bulk->Load({entry}, "", entry->size(), [&] { done = true; });
  ASSERT_TRUE(RunFramesUntil([&] { return done; }));
  EXPECT_EQ(bulk->currDownloadSize(), entry->size());
}

TEST_F(DownloadTest, BulkBatchThatLandedFilesSavesTheRecordAtOnce) {
  InitTable();
  auto list = OutOfDate();
  int completions = 0;
  HttpPreDldFile::instance()->Load(list, "", TotalSize(list), [&] { ++completions; });
  ASSERT_TRUE(RunFramesUntil([&] { return completions > 0; }));
  // No further frame: the save asked with the last batch holds every file.
  EXPECT_FALSE(AssetVersion::instance()->needSave);
  // Waits for the save to reach the disk, as the record is read from there next.
  AssetVersion::instance()->FlushSave();
  const auto saved = ReadRecord(cache / "version.dat");
  ASSERT_EQ(saved.versionfiles_size(), record.versionfiles_size());
  for (const auto& e : saved.versionfiles()) EXPECT_EQ(e.localversion(), e.version()) << e.filename();
}

TEST_F(DownloadTest, BulkFreedSlotTakesTheNextFileInTheSameFrame) {
  InitTable();
  auto list = OutOfDate();
  bool done = false;
  auto* bulk = HttpPreDldFile::instance();
  // Two slots for four distinct files, so some have to wait in _downLoadList for one to become
  // free.
  bulk->_maxLoadingCount = 2;
  bulk->Load(list, "", TotalSize(list), [&] { done = true; });
  int checks = 0;
  int64_t seen = 0;
  EXPECT_TRUE(RunFramesUntil([&] {
    // _baseLoadSize moves when a file has ended, and this predicate runs between frames. It
    // therefore sees the state after the frame that freed the slot: either two loads are running
    // again or no file is left to start.
    if (!done && bulk->_baseLoadSize != seen) {
      seen = bulk->_baseLoadSize;
      // A frame in which a file ended has already started its successor.
      EXPECT_TRUE(bulk->_loadingCount == 2 || bulk->_downLoadList.empty()) << bulk->_loadingCount;
      ++checks;
    }
    return done;
  }));
  EXPECT_GT(checks, 0);
}

TEST_F(DownloadTest, BulkRetryOnceWithCacheBusterAndFailuresEndTheDownload) {
  InitTable();
  server->SetFault(RemotePath("a.bin"), HttpServer::Fault::DropMidFile, 1);    // retry succeeds
  server->SetFault(RemotePath("b.bin"), HttpServer::Fault::WrongBody, -1);     // fails for good
  server->SetFault(RemotePath("Conf/data.txt"), HttpServer::Fault::NotFound, -1);
  auto list = OutOfDate();
  int completions = 0;
  std::vector<std::string> failed;
  auto* bulk = HttpPreDldFile::instance();
  bulk->Load(list, "", TotalSize(list), [&] { ++completions; },
             [&](const std::vector<std::string>& f) { failed = f; });
  EXPECT_TRUE(RunFramesUntil([&] { return !failed.empty() || completions > 0; }));
  EXPECT_EQ(completions, 0);
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{"Conf/data.txt", "b.bin"}));
  EXPECT_EQ(server->RequestCount(RemotePath("a.bin")), 2);
  EXPECT_EQ(server->RequestCount(RemotePath("b.bin")), 2);
  auto reqs = server->Requests();
  // One retry each for a.bin, b.bin and Conf/data.txt; first attempts carry no ver parameter.
  EXPECT_EQ(std::count_if(reqs.begin(), reqs.end(), [](auto& r) { return r.find("?ver=") != std::string::npos; }), 3);
  EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate("a.bin"));
  EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate("b.bin"));
  EXPECT_EQ(bulk->_loadingCount, 0);
  // 42024 - 7000 - 30000 = 5024: a.bin with 5000 bytes and the two small entries with 12 each.
  EXPECT_EQ(bulk->currDownloadSize(), TotalSize(list) - FindEntry(record, "b.bin")->size() -
                                          FindEntry(record, "Conf/data.txt")->size())
      << "a retried file counts once, failed ones not at all";
  EXPECT_TRUE(NoTmpFiles());
}

// What the disk saw, through the seam of AtomicFile (from the workers and the main thread).
struct DiskLog {
  struct Event {
    engine::AtomicFile::Step step;
    std::string path, to;
  };
  std::mutex mutex;
  std::vector<Event> events;
  std::vector<std::string> violations;
  std::string failSyncOf;
  int recordWrites = 0;

  // Index of the first such event at or after from, or npos. The indexes follow the order of the
  // steps, so comparing two of them tells which came first.
  size_t Find(engine::AtomicFile::Step step, const std::string& path, size_t from = 0) const {
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].step == step && events[i].path == path) return i;
    return std::string::npos;
  }
  // At the rename of a version record: every entry it marks current has its data synced, then its
  // rename, then a sync of the folder, all before this moment.
  void CheckRecord(const std::string& tmpPath, const std::string& folder) {
    // Called with the mutex held and before the rename's own event is stored, so events holds just
    // what came earlier.
    ++recordWrites;
    // The record still has its temporary name at this moment, since the hook runs before the step.
    com::orbix::proto::ResouceVersion r = ReadRecord(tmpPath);
    using S = engine::AtomicFile::Step;
    for (const auto& e : r.versionfiles()) {
      if (e.localversion() != e.version()) continue;
      const std::string fin = (fs::path(folder) / e.filemd5name()).string();
      size_t sync = Find(S::SyncFile, fin + "_TMP");
      size_t rename = Find(S::Rename, fin + "_TMP");
      // Searched from the rename onwards: a folder sync made earlier, for another batch, does not
      // make this rename durable. If there was no rename, the result is npos without a search.
      size_t dirSync = rename == std::string::npos ? rename : Find(S::SyncFolder, folder, rename);
      if (sync == std::string::npos || rename == std::string::npos || sync > rename || dirSync == std::string::npos)
        violations.push_back(e.filename() + " is current in the record before its file is durable");
    }
  }
};

TEST_F(DownloadTest, BulkFilesAreSyncedThenRenamedThenTheFolderBeforeTheRecordNamesThem) {
  InitTable();
  auto log = std::make_shared<DiskLog>();
  // On a path with a trailing slash, parent_path drops just that slash. The text has to be the
  // same as in the events, where folders are compared as strings.
  const std::string folder = fs::path(cache.string() + "/").parent_path().string();
  engine::AtomicFile::SetStepHookForTest([log, folder](engine::AtomicFile::Step s, const std::string& p,
                                                       const std::string& to) {
    std::lock_guard<std::mutex> lock(log->mutex);
    if (s == engine::AtomicFile::Step::Rename && fs::path(to).filename() == "version.dat") log->CheckRecord(p, folder);
    log->events.push_back({s, p, to});
    // False makes the step fail; that happens for the sync of failSyncOf and for no other step.
    return !(s == engine::AtomicFile::Step::SyncFile && p == log->failSyncOf);
  });
  auto list = OutOfDate();
  int completions = 0;
  auto* bulk = HttpPreDldFile::instance();
  bulk->Load(list, "", TotalSize(list), [&] { ++completions; });
  ASSERT_TRUE(RunFramesUntil([&] { return completions > 0; }));
  for (int i = 0; i < 12; ++i) engine::Application::RunFrame();  // the table's delayed save
  AssetVersion::instance()->SaveLocalVersionFile();
  AssetVersion::instance()->FlushSave();
  {
    std::lock_guard<std::mutex> lock(log->mutex);
    EXPECT_GE(log->recordWrites, 2);
    EXPECT_TRUE(log->violations.empty()) << log->violations.front();
    // One folder sync per batch, not one per file.
    int fileSyncs = 0, folderSyncs = 0;
    for (const auto& e : log->events) {
      if (e.path == folder && e.step == engine::AtomicFile::Step::SyncFolder) ++folderSyncs;
      if (e.step == engine::AtomicFile::Step::SyncFile && e.path.find("_TMP") != std::string::npos) ++fileSyncs;
    }
    EXPECT_EQ(fileSyncs, 4) << "five entries, two of them one file";
    EXPECT_GE(folderSyncs, 1);
  }
  EXPECT_TRUE(OutOfDate().empty());
  const auto saved = ReadRecord(cache / "version.dat");
  for (const auto& e : saved.versionfiles()) EXPECT_EQ(e.localversion(), e.version());

  // A sync that fails: the file never takes its name, stays out of date, and the failure says why.
  engine::Application::Reset();
  // The second half starts over: the cache path is set again after Reset, the folder is emptied
  // and the table goes back to local versions of 0, so the files are all fetched again.
  GameVars::localCacheAssetPath = cache.string() + "/";
  fs::remove_all(cache);
  fs::create_directories(cache);
  InitTable();
  const std::string aFinal = cache.string() + "/" + Md5Of("a.bin");
  {
    std::lock_guard<std::mutex> lock(log->mutex);
    log->failSyncOf = aFinal + "_TMP";
  }
  std::vector<std::string> failed;
  errors.clear();
  bulk = HttpPreDldFile::instance();
  list = OutOfDate();
  bulk->Load(list, "", TotalSize(list), [&] { ++completions; }, [&](const std::vector<std::string>& f) { failed = f; });
  ASSERT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
  engine::AtomicFile::SetStepHookForTest(nullptr);
  EXPECT_EQ(failed, std::vector<std::string>{"a.bin"});
  EXPECT_FALSE(fs::exists(aFinal));
  EXPECT_FALSE(fs::exists(aFinal + "_TMP"));
  EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate("a.bin"));
  EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate("b.bin"));
  // 42024 - 5000 = 37024: the other files landed although a.bin failed.
  EXPECT_EQ(bulk->currDownloadSize(), TotalSize(list) - FindEntry(record, "a.bin")->size());
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [&](const std::string& e) {
                            return e.rfind("HttpPreDldFile failed : a.bin (", 0) == 0 &&
                                   e.find("cannot sync " + aFinal + "_TMP") != std::string::npos;
                          }),
            1)
      << (errors.empty() ? std::string() : errors.front());
}

TEST_F(DownloadTest, BulkFailuresNameTheFileAndTheReason) {
  InitTable();
  server->SetFault(RemotePath("a.bin"), HttpServer::Fault::NotFound);
  server->SetFault(RemotePath("b.bin"), HttpServer::Fault::WrongBody);
  // The server stalls for 20 s, the stall limit is 1 s and the time limit for a whole download is
  // 60 s. The stall rule is therefore the first to apply, and the expected reason is its message.
  server->SetSlowDelayMs(20000);
  server->SetFault(RemotePath("Conf/data.txt"), HttpServer::Fault::Stall);
  engine::WebRequest::SetDefaultStallTimeout(1);
  HttpDldFile::downloadTimeout = 60;
  auto list = OutOfDate();
  std::vector<std::string> failed;
  HttpPreDldFile::instance()->Load(list, "", TotalSize(list), [] {}, [&](const std::vector<std::string>& f) { failed = f; });
  ASSERT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
  engine::WebRequest::SetDefaultStallTimeout(30);
  // The stalled file took the retry road like any failed attempt.
  EXPECT_EQ(server->RequestCount(RemotePath("Conf/data.txt")), 2);
  struct Case {
    std::string file, why;
  } cases[] = {
      {"a.bin", "404"},
      {"b.bin", "md5 "},
      {"Conf/data.txt", "Request stalled: less than " + std::to_string(engine::WebRequest::defaultMinSpeed()) + " bytes/s for 1 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The logged url is the plain one, although the last attempt had the ver parameter. Each file
    // gets exactly one such line, for its final failure.
    const std::string head = "HttpPreDldFile failed : " + c.file + " (" + server->url() + RemotePath(c.file) + ") : ";
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.rfind(head, 0) == 0 && e.find(c.why) != std::string::npos; }),
              1);
    EXPECT_NE(HttpPreDldFile::instance()->FailureReason(c.file).find(c.why), std::string::npos);
  }
}

TEST_F(DownloadTest, BulkRetryAfterALyingLengthNeverReadsTheRestOfTheBody) {
  // The lying server's rest of the body waits in the first connection; a retry on it would read
  // those bytes as its answer. Its length differs from the entry's size: refused before the body.
  InitTable();
  server->SetFault(RemotePath("Conf/data.txt"), HttpServer::Fault::ShortLength);
  auto entry = AssetVersion::instance()->GetServerFileInfo("Conf/data.txt");
  std::vector<std::string> failed;
  HttpPreDldFile::instance()->Load({entry}, "", entry->size(), [] {},
                                   [&](const std::vector<std::string>& f) { failed = f; });
  ASSERT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
  EXPECT_EQ(server->RequestCount(RemotePath("Conf/data.txt")), 2);
  const std::string why = HttpPreDldFile::instance()->FailureReason("Conf/data.txt");
  // The ShortLength fault declares half the size, 15000 of 30000. A search with rfind at position
  // 0 tests that the text starts with these words.
  EXPECT_EQ(why.rfind("Response length 15000 differs from the expected 30000 bytes", 0), 0u) << why;
  EXPECT_EQ(CountLog("HTTP/0.9"), 0);
  EXPECT_TRUE(NoTmpFiles());
}

TEST_F(DownloadTest, BulkPausesWhileTheNetworkIsUnreachable) {
  InitTable();
  auto list = OutOfDate();
  int completions = 0;
  auto* bulk = HttpPreDldFile::instance();
  engine::Network::SetInternetReachability(engine::NetworkReachability::NotReachable);
  bulk->Load(list, "", TotalSize(list), [&] { ++completions; });
  for (int i = 0; i < 3; ++i) engine::Application::RunFrame();
  // One line per frame while the network is away, and no request is sent.
  EXPECT_EQ(CountLog("HttpPreDldFile isStopLoading"), 3);
  EXPECT_TRUE(server->Requests().empty());
  engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(RunFramesUntil([&] { return completions > 0; }));
  EXPECT_EQ(completions, 1);
  EXPECT_LE(bulk->downloadProgress(), 1.0f);
}

// ---- the direct download (no callers in the system)

struct DirectCase {
  const char* what;
  std::string partial;  // what "_TMP" holds before the download
  // Files leaves the static file handling in place, which honours a range; WholeFile sends
  // everything with 200 despite the range; NotFound answers 404 with a short body.
  enum class Server { Files, WholeFile, NotFound } server;
  HttpServer::Fault fault;
  bool ok;
  bool tmpKept;  // after a failure
  const char* error;
};

TEST_F(DownloadTest, DirectDownloadResumesAPartialFile) {
  const std::string name = "Conf/data.txt";
  const std::string whole = ReadFile(dir / "src/Conf/data.txt");
  using S = DirectCase::Server;
  // In the second case the temporary file holds 12345 of 30000 bytes, so 17655 are still to come.
  // In the last it holds 30005, so the range would start past the end and the server answers 416.
  // A 404 says nothing about the bytes already there and they are kept; a wrong digest can't tell
  // which part is bad, so all of them go.
  const DirectCase cases[] = {
      {"fresh", "", S::Files, HttpServer::Fault::None, true, false, ""},
      {"resumed with a range", whole.substr(0, 12345), S::Files, HttpServer::Fault::None, true, false, ""},
      {"range ignored by the server", whole.substr(0, 12345), S::WholeFile, HttpServer::Fault::None, true, false, ""},
      {"404 keeps the partial file", whole.substr(0, 100), S::NotFound, HttpServer::Fault::None, false, true, "404"},
      {"wrong bytes drop the partial file", whole.substr(0, 100), S::Files, HttpServer::Fault::WrongBody, false, false,
       "File md5 not the same."},
      {"a partial file longer than the file is dropped", whole + "extra", S::Files, HttpServer::Fault::None, false,
       false, "416"},
  };
  for (const DirectCase& c : cases) {
    SCOPED_TRACE(c.what);
    InitTable();
    server->ResetRequests();
    server->ClearFaults();
    log.clear();
    auto entry = AssetVersion::instance()->GetServerFileInfo(name);
    ASSERT_TRUE(entry);
    const fs::path final = cache / entry->filemd5name();
    const fs::path tmp = final.string() + "_TMP";
    fs::remove(final);
    fs::remove(tmp);
    if (!c.partial.empty()) WriteFile(tmp, c.partial);
    std::mutex rangeMu;  // the handler runs on a server thread
    std::string rangeSeen = "none";
    // Chunked answers, so the server library applies no range of its own.
    auto chunked = [&](httplib::Response& res, int status, const std::string& body) {
      res.status = status;
      // The provider runs after the handler has returned and holds body by reference. The string
      // passed in must therefore outlive the response, as whole and the static notFound do.
      res.set_chunked_content_provider("application/octet-stream", [&body](size_t offset, httplib::DataSink& sink) {
        if (offset < body.size()) {
          sink.write(body.data() + offset, std::min<size_t>(4096, body.size() - offset));
        } else {
          sink.done();
        }
        return true;
      });
    };
    static const std::string notFound = "not found";
    if (c.server == S::Files) {
      server->SetHandler(RemotePath(name), nullptr);
    } else {
      // The case c is copied, the rest is captured by reference. The mutex and rangeSeen belong to
      // this pass of the loop, so a later pass has to replace or remove the handler before another
      // request comes.
      server->SetHandler(RemotePath(name), [&, c](const httplib::Request& req, httplib::Response& res) {
        {
          std::lock_guard<std::mutex> l(rangeMu);
          rangeSeen = req.get_header_value("Range");
        }
        if (c.server == S::WholeFile) chunked(res, 200, whole);
        else chunked(res, 404, notFound);
      });
    }
    server->SetFault(RemotePath(name), c.fault);
    auto info = std::make_shared<HttpDldFile::DownloadInfo>();
    info->url = name;
    info->fileInfo = entry;
    auto* d = HttpDldFile::instance();
    d->StartCoroutine(d->Download(info));
    // The coroutine runs up to its first wait inside StartCoroutine, so the flag is already set.
    EXPECT_TRUE(d->isBusy);
    EXPECT_TRUE(RunFramesUntil([&] { return !d->isBusy; }));
    EXPECT_EQ(server->RequestCount(RemotePath(name)), 1);
    if (c.server != S::Files) {
      std::lock_guard<std::mutex> l(rangeMu);
      // A partial file of 12345 bytes asks for bytes=12345-, that is, from the first missing byte
      // on.
      EXPECT_EQ(rangeSeen, "bytes=" + std::to_string(c.partial.size()) + "-");
    }
    if (c.ok) {
      EXPECT_EQ(info->errorString, "");
      // In the WholeFile case this also shows that the full answer replaced the partial bytes
      // instead of being appended to them.
      EXPECT_EQ(ReadFile(final), whole);
      EXPECT_FALSE(fs::exists(tmp));
      EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate(name));
    } else {
      EXPECT_NE(info->errorString.find(c.error), std::string::npos) << info->errorString;
      EXPECT_EQ(CountLog(std::string("myRequest Error:") + info->errorString), 1);
      EXPECT_FALSE(fs::exists(final));
      EXPECT_EQ(fs::exists(tmp), c.tmpKept);
      if (c.tmpKept) {
        // The body of the 404 must not have been added to the partial file.
        EXPECT_EQ(ReadFile(tmp), c.partial);
      }
      EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate(name));
    }
  }
  server->SetHandler(RemotePath(name), nullptr);
}

}  // namespace
