// The hot update against a loopback resource server: the start-up read of the records, the
// version check and its outcomes, signed records, the download list and the completion, the
// verified-cache check, and the script surface from real Lua.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <httplib.h>

#include "assets/AssetVersion.h"
#include "assets/AssetsBindings.h"
#include "assets/Helps.h"
#include "assets/HttpPreDldFile.h"
#include "assets/IUpdateLoadingScreen.h"
#include "assets/RecordSignature.h"
#include "assets/UpdateAssetHelp.h"
#include "core/base/GameVersion.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "engine/http/Network.h"
#include "engine/http/WebRequest.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "platform/PrintDotManager.h"
#include "tests/assets/AssetFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/RecordKeys.h"

namespace {
using namespace assettest;
using testsupport::HttpServer;
using com::orbix::proto::AppVersion;
using com::orbix::proto::ResouceVersion;

using testsupport::NewPrivateKey;

// Records what the updater reports so that tests can compare the order of states and the final
// counts. speed starts at {-1, -1}, which cannot be mistaken for a report of zero bytes. It is a
// component, so NewHelp puts it on the updater's own object, and every restart begins with fresh
// counters.
class FakeLoadingScreen : public engine::Component, public IUpdateLoadingScreen {
 public:
  void changeState(int s) override { states.push_back(s); }
  void UpdateLoadSceneProgress(float p) override { progress.push_back(p); }
  void updateDownLoadSpeed(int64_t c, int64_t t) override { speed = {c, t}; }
  void onUpdateComplete() override { ++completed; }
  void onUpdateError() override { ++errored; }
  std::vector<int> states;
  std::vector<float> progress;
  std::pair<int64_t, int64_t> speed{-1, -1};
  int completed = 0, errored = 0;
};

// The content of one release. The order matters: Record keeps it, tests reach Lua.txt as
// versionfiles(0), and the expected download lists follow it.
struct Files {
  std::vector<std::pair<std::string, std::string>> list;  // fileName, content
};

// Gives each test its own package folder, web root, preferences and record key, so whatever Sign
// writes with `key` verifies. Much of the updater's state is static and outlives a test, which is
// why SetUp and TearDown both reset it. The usual order in a test is Package, Publish, StartUp,
// Check, Download; NewHelp followed by StartUp plays the next launch on the same disk content.
class UpdateAssetHelpTest : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    // The preferences of this test's own folder: test processes run side by side.
    fs::create_directories(dir / "prefs");
    // The path is moved first, so that DeleteAll empties the preferences of this folder and not
    // those of the path set before.
    engine::Application::SetPersistentDataPath((dir / "prefs").string());
    engine::PlayerPrefs::Unload();
    engine::PlayerPrefs::DeleteAll();
    PrintDotManager::ResetForTest();
    UpdateAssetHelp::ResetTrustForTest();
    UpdateAssetHelp::updateUrl.clear();
    key = NewPrivateKey();
    // Records are checked against this test's key from here on. With unsigned records off, a
    // missing .sig is a refusal unless a test allows it.
    RecordSignature::SetPublicKeyHex(RecordSignature::PublicKeyHexOf(key));
    RecordSignature::SetAllowUnsigned(false);
    GameVars::isHotUpdate = true;
    GameVars::isDebug = false;
    pkg = dir / "app/StreamingAssets";
    www = dir / "www";
    fs::create_directories(pkg);
    fs::create_directories(www);
    engine::Application::SetStreamingAssetsPath(pkg.string());
    server = std::make_unique<HttpServer>(www.string());
    // Only the names are kept, since tests compare the whole list to see which notices were sent
    // and how many. The lambda holds this fixture, so TearDown has to remove it.
    LuaFacade::callback = [this](const std::string& name, const std::any&, const std::string&) {
      notices.push_back(name);
    };
    // Comes last because the component is initialised against the folders, key and flags set
    // above.
    NewHelp();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : log) std::fprintf(stderr, "  log: %s\n", l.c_str());
    LuaFacade::callback = nullptr;
    UpdateAssetHelp::localConfigText = nullptr;
    // Some tests shorten this static limit to 0.3 seconds; the usual value is put back for the
    // tests that follow in the same process.
    UpdateAssetHelp::recordTimeout = 10.0;
    RecordSignature::ResetForTest();
    UpdateAssetHelp::ResetTrustForTest();
    engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameVersion::targetServerID = "0";
    engine::Application::Reset();
    // The client's idle connections are closed before the server goes away, so that none is kept
    // for a later test to pick up.
    engine::WebRequest::CloseIdleConnections();
    server.reset();
    AssetFixture::TearDown();
  }

  // A new process: a fresh component and version table on a fresh common object.
  void NewHelp() {
    // The old object is destroyed before the table is cleared, so the new component finds neither.
    // The disk is left alone, and that is what carries an update over to the next start. The
    // trusted record is static and also survives; tests that want it read from disk again call
    // ResetTrustForTest as well.
    if (help) engine::DestroyImmediate(help->gameObject());
    AssetVersion::instance()->Clear();
    auto* obj = engine::GameObject::Create("update");
    help = obj->AddComponent<UpdateAssetHelp>();
    screen = obj->AddComponent<FakeLoadingScreen>();
    help->loadingUI = screen.get();
    GameVars::updateAssetHelp = help;
    help->Init();
  }

  // The stored name is the MD5 of the content plus the extension from the last dot, so
  // "UI/a.tavno3d" becomes the digest followed by ".tavno3d", without the folder. A name without a
  // dot gets the bare digest. Entries with equal bytes and the same extension therefore share one
  // stored file.
  static std::string Md5Name(const std::string& fileName, const std::string& content) {
    size_t dot = fileName.find_last_of('.');
    return Helps::GetBytesMD5(content.data(), content.size()) + (dot == std::string::npos ? "" : fileName.substr(dot));
  }

  // A resource record of the files; each file's version is its entry in `versions` or `v`.
  static ResouceVersion Record(int v, const Files& files, const std::map<std::string, int>& versions = {}) {
    ResouceVersion r;
    r.set_version(v);
    for (const auto& [name, content] : files.list) {
      auto* e = r.add_versionfiles();
      e->set_filename(name);
      // With v = 2 and versions {"Conf/data.txt": 1}, that file gets version 1 and the others get
      // 2.
      int fv = versions.count(name) ? versions.at(name) : v;
      e->set_version(fv);
      // Equal version and local version mean that the entry is up to date. Tests that need an
      // outdated entry change the local version afterwards.
      e->set_localversion(fv);
      e->set_filemd5name(Md5Name(name, content));
      e->set_size(static_cast<int>(content.size()));
    }
    return r;
  }

  // The app record says which version to fetch and from which root. When the server's record
  // carries the same force key as the package, the check is an ordinary update; another key makes
  // it a forced one. The two alternative addresses stay empty, and the tests then find
  // HttpHelp::rootUrl equal to remoteresurl.
  AppVersion App(int v, const std::string& forceKey = "k1") {
    AppVersion a;
    a.set_version(v);
    a.set_appversion("1.0.0");
    a.set_resversion(std::to_string(v));
    a.set_forceupdatekey(forceKey);
    a.set_remoteresurl(server->url());
    a.set_remoteresrealip("");
    a.set_intranetresurl("");
    a.set_packageurl("https://example.invalid/install");
    return a;
  }

  // Signs the bytes that are on disk now and writes the result beside them as <name>.sig. It has
  // to run after the record is written, and again after each rewrite that is meant to be accepted.
  void Sign(const fs::path& p, const std::string& withKey) {
    WriteFile(fs::path(p.string() + ".sig"), RecordSignature::Sign(ReadFile(p), withKey));
  }

  // The package: files under their MD5 names, its records.
  void Package(const AppVersion& app, int v, const Files& files, const std::map<std::string, int>& versions = {}) {
    // Nothing in the package is signed: its records are used without a .sig even while unsigned
    // records are off, unlike those from the server or the cache.
    for (const auto& [name, content] : files.list) WriteFile(pkg / Md5Name(name, content), content);
    WriteRecord(pkg / "version.dat", Record(v, files, versions));
    WriteFile(pkg / "appVersion.dat", engine::proto::Encode(app));
  }

  // The server's release of version v: its files, records and signatures.
  void Publish(const AppVersion& app, int v, const Files& files, const std::map<std::string, int>& versions = {}) {
    ResouceVersion r = Record(v, files, versions);
    // Each file goes into the folder of its own version, not that of the release. With v = 2 and
    // Conf/data.txt at version 1, that file lands in ver/1 and the other two in ver/2, which is
    // where a download looks for them.
    for (const auto& e : r.versionfiles())
      for (const auto& [name, content] : files.list)
        if (name == e.filename()) WriteFile(www / "ver" / std::to_string(e.version()) / e.filemd5name(), content);
    fs::path rec = www / "ver" / std::to_string(v) / "version.dat";
    WriteRecord(rec, r);
    Sign(rec, key);
    WriteFile(www / "appVersion.dat", engine::proto::Encode(app));
    Sign(www / "appVersion.dat", key);
  }

  // The coroutine moves on only as frames run, so frames are driven until it has ended.
  bool Run(engine::Task task) {
    engine::TaskHandle h = help->StartCoroutine(std::move(task));
    return RunFramesUntil([&] { return !h.isRunning(); });
  }
  void StartUp() { ASSERT_TRUE(Run(help->InitLocalVersionData())); }
  // The records written in the background are on disk (and the writes that follow them done).
  void Settle() { AssetVersion::instance()->FlushSave(); }
  // initRes fetches and judges the server's records and, for an update, builds the download list.
  // Flushing afterwards lets the tests read the cache folder without racing the background write.
  void Check() {
    ASSERT_TRUE(Run(help->initRes()));
    Settle();
  }
  // startUpdateAsset may return before the work is done, so frames run until the screen hears of a
  // completion or an error. Both end the wait; the caller has to check which one it was.
  void Download() {
    help->startUpdateAsset();
    ASSERT_TRUE(RunFramesUntil([&] { return screen->completed + screen->errored > 0; }));
    engine::Application::RunFrame();
    Settle();
  }
  std::vector<std::string> Names(const std::vector<UpdateAssetHelp::FileVersionPtr>& l) {
    std::vector<std::string> out;
    for (const auto& e : l) out.push_back(e->filename());
    return out;
  }

  std::string key;
  fs::path pkg, www;
  std::unique_ptr<HttpServer> server;
  engine::Ref<UpdateAssetHelp> help;
  engine::Ref<FakeLoadingScreen> screen;
  std::vector<std::string> notices;

  // v2 changes Lua.txt and the bundle and leaves Conf/data.txt as it was. Published with
  // v2Versions, it gives an update from v1 two files to fetch; without them every file counts as
  // version 2 or whatever release number is passed.
  const Files v1{{{"Lua.txt", "lua v1"}, {"Conf/data.txt", "conf v1"}, {"UI/a.tavno3d", "bundle a v1"}}};
  const Files v2{{{"Lua.txt", "lua v2 changed"}, {"Conf/data.txt", "conf v1"}, {"UI/a.tavno3d", "bundle a v2!"}}};
  const std::map<std::string, int> v2Versions{{"Conf/data.txt", 1}};
};

// ---- the start-up phase

TEST_F(UpdateAssetHelpTest, StartUpReadsThePackagedRecordsAndFillsTheTable) {
  Package(App(1), 1, v1);
  StartUp();
  ASSERT_TRUE(help->streamAssetData && help->streamAsset);
  // The cache is empty, so there is no local record and all three table entries come from the
  // package.
  EXPECT_FALSE(help->local);
  EXPECT_EQ(HttpHelp::rootUrl, server->url());
  EXPECT_EQ(AssetVersion::instance()->Count(), 3u);
  EXPECT_EQ(CountLog("InitLocalVersionData Step 2"), 1);
  EXPECT_EQ(CountLog("InitLocalVersionData Step 3"), 1);
  EXPECT_EQ(CountLog("initFileVersion streamAsset : 1"), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UpdateAssetHelpTest, AnAppRecordWithoutARootLeavesTheTableEmptyAndTheCheckNeedsNothing) {
  AppVersion app = App(1);
  // Without a root there is nowhere to ask. The server is running all the same, so the zero
  // request count below shows that the check ended by itself and did not merely fail to connect.
  app.set_remoteresurl("");
  Package(app, 1, v1);
  StartUp();
  EXPECT_EQ(AssetVersion::instance()->Count(), 0u);
  Check();
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NO_NEED_UPDATE);
  EXPECT_EQ(server->Requests().size(), 0u);
}

TEST_F(UpdateAssetHelpTest, ANewerPackagedEntrySupersedesTheCachedOneAndItsFile) {
  Package(App(1), 3, v1, {{"Lua.txt", 3}});
  // The cache holds an older Lua.txt under another name, and a current bundle.
  ResouceVersion cached = Record(1, v1);
  // The cached entry gets a made-up name of 32 letters A, so that its file can be told apart from
  // the one the package names. The packaged Lua.txt is version 3 against the cached 1, so the
  // packaged entry wins and the start-up deletes the file of the losing one.
  cached.mutable_versionfiles(0)->set_filemd5name(std::string(32, 'A') + ".txt");
  WriteFile(cache / (std::string(32, 'A') + ".txt"), "old lua");
  WriteRecord(cache / "version.dat", cached);
  WriteFile(cache / "appVersion.dat", engine::proto::Encode(App(1)));
  // A cached app record needs its signature, or the start-up would refuse it and turn to the
  // package's.
  Sign(cache / "appVersion.dat", key);
  StartUp();
  EXPECT_FALSE(fs::exists(cache / (std::string(32, 'A') + ".txt")));
  auto e = AssetVersion::instance()->GetServerFileInfo("Lua.txt");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->version(), 3);
  EXPECT_EQ(e->filemd5name(), Md5Name("Lua.txt", "lua v1"));
}

// ---- the check's outcomes

TEST_F(UpdateAssetHelpTest, EqualVersionsCacheTheServerAppRecordAndDownloadNothing) {
  Package(App(1), 1, v1);
  Publish(App(1), 1, v1);
  StartUp();
  Check();
  // NEED_UPDATE is also the result of a check that went through and found nothing to fetch. The
  // amount is what tells the two apart: checkUpdate gives 0 here.
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
  EXPECT_EQ(help->checkUpdate(), 0);
  // The resource record is fetched once even at equal versions, and so is its signature.
  EXPECT_EQ(server->RequestCount("/ver/1/version.dat"), 1);
  EXPECT_TRUE(fs::exists(cache / "appVersion.dat"));
  EXPECT_EQ(CountLog("erver.version == currentData.version"), 1);
  EXPECT_EQ(notices, std::vector<std::string>{NoticeConst::CS_TO_LUA_UPDATE_ASSET_CHECK_END});
  // The app record is always asked with a cache-buster, the resource record plain first.
  for (const auto& r : server->Requests()) {
    if (r.rfind("/appVersion.dat", 0) == 0) {
      EXPECT_NE(r.find("?ver="), std::string::npos) << r;
    }
  }
  EXPECT_EQ(server->RequestCount("/ver/1/version.dat.sig"), 1);
  // With nothing to fetch, the completion is reported within this call, so no frame has to run,
  // and the screen sees the complete state without the update state before it.
  help->startUpdateAsset();
  EXPECT_EQ(screen->completed, 1);
  EXPECT_EQ(screen->states, std::vector<int>{IUpdateLoadingScreen::PanelState_UpdateComplete});
}

TEST_F(UpdateAssetHelpTest, AnUpdateListsTheChangedFilesDownloadsThemAndWritesTheRecords) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  StartUp();
  Check();
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
  // Conf/data.txt is version 1 on both sides and so is not listed; the other two keep the order of
  // the record.
  EXPECT_EQ(Names(help->downLoadDatas), (std::vector<std::string>{"Lua.txt", "UI/a.tavno3d"}));
  // The sizes of the two listed files: 14 + 12 = 26 bytes.
  EXPECT_EQ(help->totleSize, int64_t(std::string("lua v2 changed").size() + std::string("bundle a v2!").size()));
  EXPECT_EQ(UpdateAssetHelp::updateUrl, server->url());
  Download();
  EXPECT_EQ(screen->completed, 1);
  EXPECT_EQ(screen->errored, 0);
  EXPECT_EQ(screen->states.front(), IUpdateLoadingScreen::PanelState_Update);
  EXPECT_EQ(screen->states.back(), IUpdateLoadingScreen::PanelState_UpdateComplete);
  EXPECT_FLOAT_EQ(screen->progress.back(), 1.0f);
  // The first number of the last speed report has reached the full 26 bytes.
  EXPECT_EQ(screen->speed.first, help->totleSize);
  EXPECT_EQ(ReadFile(cache / Md5Name("Lua.txt", "lua v2 changed")), "lua v2 changed");
  ResouceVersion saved = ReadRecord(cache / "version.dat");
  EXPECT_EQ(saved.version(), 2);
  // Once a file is installed its local version catches up with its version. The next start relies
  // on this to see that nothing is left to fetch.
  for (const auto& e : saved.versionfiles()) EXPECT_EQ(e.localversion(), e.version()) << e.filename();
  AppVersion app;
  ASSERT_TRUE(engine::proto::Decode(ReadFile(cache / "appVersion.dat"), &app));
  EXPECT_EQ(app.version(), 2);
  // The verified record is kept as it arrived, with its signature.
  EXPECT_EQ(ReadFile(cache / "serverVersion.dat"), ReadFile(www / "ver/2/version.dat"));
  EXPECT_EQ(ReadFile(cache / "serverVersion.dat.sig"), ReadFile(www / "ver/2/version.dat.sig"));
  EXPECT_EQ(PrintDotManager::ins()->m_dotHistory.count(EnumPrintDotType::START_UPDATE_ASSETS_END), 1u);
  // Files being downloaded carry a name ending in _TMP until they are complete, so none may remain
  // after a finished update.
  for (const auto& f : fs::directory_iterator(cache))
    EXPECT_EQ(f.path().string().find("TMP"), std::string::npos) << f.path();
}

TEST_F(UpdateAssetHelpTest, AForceUpdateEntryIsAlwaysListedAndAMinimumPackageRemembersItsUpdate) {
  GameVars::isMinPackage = true;
  Package(App(1), 1, v1);
  ResouceVersion packaged = ReadRecord(pkg / "version.dat");
  for (auto& e : *packaged.mutable_versionfiles())
    if (e.filename() == "Conf/data.txt") e.set_forceupdate(true);
  // The flag is set on the packaged entry only; the server's record does not carry it.
  // Conf/data.txt has the same version on both sides, so the flag alone puts it on the list.
  WriteRecord(pkg / "version.dat", packaged);
  Publish(App(2), 2, v2, v2Versions);
  StartUp();
  Check();
  EXPECT_EQ(Names(help->downLoadDatas), (std::vector<std::string>{"Lua.txt", "Conf/data.txt", "UI/a.tavno3d"}));
  EXPECT_EQ(CountLog(">>>>>:需要forceUpdate下载的资源名字：Conf/data.txt"), 1);
  Download();
  EXPECT_EQ(screen->completed, 1);
  // The preference outlives the process, so a later start can tell that this minimum package has
  // already been updated.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsMinPackage"), 1);
}

TEST_F(UpdateAssetHelpTest, AnotherForceKeyIsAForcedUpdateThatDownloadsNothing) {
  Package(App(1), 1, v1);
  // The package has key k1 and the server k2. The mismatch is settled from the app record alone,
  // so the resource record of version 2 is not even requested and the total stays 0.
  Publish(App(2, "k2"), 2, v2, v2Versions);
  StartUp();
  Check();
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::FORCE_UPDATE);
  EXPECT_EQ(help->totleSize, 0);
  EXPECT_EQ(server->RequestCount("/ver/2/version.dat"), 0);
  // The install page comes from the verified server record.
  EXPECT_EQ(help->GetInstallPageUrl().value_or(""), "https://example.invalid/install");
}

TEST_F(UpdateAssetHelpTest, ATestServerEntryOverridesTheVersionAndKey) {
  GameVersion::targetServerID = "77";
  Package(App(1), 1, v1);
  // Puts the files and the resource record of version 3 on the server. The app record written here
  // is replaced below by one that says version 1 and names version 3 only in its entry for server
  // 77.
  Publish(App(3), 3, v2);
  AppVersion app = App(1);
  auto* t = app.add_testservers();
  t->set_loginip("127.0.0.1");
  t->set_loginport(1);
  t->set_servername("test");
  t->set_serverid("77");
  t->set_version(3);
  WriteFile(www / "appVersion.dat", engine::proto::Encode(app));
  // The signature from Publish covers the earlier bytes, so the replaced record has to be signed
  // again.
  Sign(www / "appVersion.dat", key);
  StartUp();
  // The packaged record has no test-server entry, so the answer can only change after the check
  // has read the server's record.
  EXPECT_FALSE(help->IsTestServer());
  Check();
  EXPECT_TRUE(help->IsTestServer());
  EXPECT_EQ(help->serverData->version(), 3);
  EXPECT_EQ(server->RequestCount("/ver/3/version.dat"), 1);
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
}

TEST_F(UpdateAssetHelpTest, AnUnreachableServerIsADownloadErrorAfterFourAttempts) {
  Package(App(1), 1, v1);
  StartUp();
  // Set after the start-up, which reads only from disk. Every request of the check then fails,
  // whatever its path.
  server->SetDefaultFault(HttpServer::Fault::ServerError);
  Check();
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
  // The app record is tried four times, each failure with its own log line. The resource record
  // gets three attempts, as the tests below show.
  EXPECT_EQ(server->RequestCount("/appVersion.dat"), 4);
  EXPECT_EQ(CountLog(">>>>>>>>appVersion.dat版本文件读取错误"), 4);
}

TEST_F(UpdateAssetHelpTest, ARecordOrSignatureAnswerPastItsCapFailsTheAttempt) {
  // An endless record answer stops at the build's cap; a signature answer at its 64 bytes.
  static const std::string chunk(65536, 'r');
  struct Case {
    const char* what;
    std::string path;
    // Four for the app record and three for the resource record. The handler below also uses the
    // number to choose which kind of answer to give.
    int attempts;
    std::string line;
  } cases[] = {
      {"an endless app record", "/appVersion.dat", 4,
       "error = Response too large: more than the cap of "},
      {"a long resource signature", "/ver/2/version.dat.sig", 3,
       "error = Response too large: its length 1000 is more than the cap of 64 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Package(App(1), 1, v1);
    Publish(App(2), 2, v2, v2Versions);
    server->ResetRequests();
    server->SetHandler(c.path, [&](const httplib::Request&, httplib::Response& res) {
      // The chunked answer announces no length, so it can only be cut off while it arrives. The
      // other one announces 1000 bytes, so it can be refused by its length, which the expected
      // message quotes. The chunk is static because the provider lambda captures nothing.
      if (c.attempts == 4)
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t, httplib::DataSink& sink) { return sink.write(chunk.data(), chunk.size()); });
      else
        res.set_content(std::string(1000, 's'), "application/octet-stream");
    });
    log.clear();
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    StartUp();
    Check();
    EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
    EXPECT_EQ(server->RequestCount(c.path), c.attempts);
    EXPECT_EQ(CountLog(c.line), c.attempts);
    // Without this the endless app record of the first case would still answer in the second,
    // which would then not get as far as its signature.
    server->SetHandler(c.path, nullptr);
  }
}

TEST_F(UpdateAssetHelpTest, AResourceRecordPastItsTimeOutEndsTheFetchAtOnce) {
  // The slow answer takes 1.5 seconds, five times this limit, so the limit is reached well before
  // the answer, even on a busy machine.
  UpdateAssetHelp::recordTimeout = 0.3;
  server->SetSlowDelayMs(1500);
  struct Case {
    const char* what;
    int slowTimes;
  } cases[] = {
      {"only the first attempt would be slow", 1},
      {"every attempt would be slow", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Package(App(1), 1, v1);
    Publish(App(2), 2, v2, v2Versions);
    server->ClearFaults();
    server->ResetRequests();
    // With a count of 1 only the first request is slow, so a second attempt would succeed and the
    // update would be found. The error state and the single request together show that none was
    // made. With -1 each request would be slow.
    server->SetFault("/ver/2/version.dat", HttpServer::Fault::Slow, c.slowTimes);
    log.clear();
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    StartUp();
    Check();
    EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
    EXPECT_FALSE(help->server);
    EXPECT_EQ(help->totleSize, 0);
    EXPECT_EQ(server->RequestCount("/ver/2/version.dat"), 1) << "a time-out is not retried";
    EXPECT_EQ(CountLog(">>>>>>>>版本文件读取超时, url = " + server->url() + "/ver/2/version.dat"), 1);
    EXPECT_EQ(CountLog(", error = Request timeout"), 1) << "the time-out line says why";
    // Counts log lines that end in the eight characters "error = ", which is what a failure
    // without a reason would leave behind.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.size() >= 8 && l.compare(l.size() - 8, 8, "error = ") == 0; }),
              0)
        << "no empty reason";
  }
}

TEST_F(UpdateAssetHelpTest, AnAppRecordPastItsTimeOutGoesOnToTheNextAttempt) {
  UpdateAssetHelp::recordTimeout = 0.3;
  server->SetSlowDelayMs(1500);
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  server->SetFault("/appVersion.dat", HttpServer::Fault::Slow, 1);
  StartUp();
  Check();
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
  // One request that ran into the limit and one that was answered. The resource record differs
  // here: its first time-out ends the fetch.
  EXPECT_EQ(server->RequestCount("/appVersion.dat"), 2);
  EXPECT_EQ(CountLog(">>>>>>>>版本文件读取超时, url = " + server->url() + "/appVersion.dat?ver="), 1);
  EXPECT_EQ(server->RequestCount("/ver/2/version.dat"), 1);
}

// ---- signatures

struct SigCase {
  const char* name;
  const char* record;  // "app" or "res"
  const char* fault;   // "missing", "wrong", "otherKey"
  // This setting excuses a missing signature and nothing else. The last two cases show both sides:
  // without a .sig the record is accepted, with a damaged one it is still refused.
  bool allowUnsigned;
  bool accepted;
};

class UpdateSignatureTest : public UpdateAssetHelpTest, public ::testing::WithParamInterface<SigCase> {};

TEST_P(UpdateSignatureTest, ARecordIsUsedOnlyWithItsSignature) {
  const SigCase& c = GetParam();
  RecordSignature::SetAllowUnsigned(c.allowUnsigned);
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  fs::path rec = std::string(c.record) == "app" ? www / "appVersion.dat" : www / "ver/2/version.dat";
  fs::path sig(rec.string() + ".sig");
  std::string f = c.fault;
  if (f == "missing") fs::remove(sig);
  // A well-formed signature over the right bytes, but made with a key the updater does not hold.
  if (f == "otherKey") Sign(rec, NewPrivateKey());
  if (f == "wrong") {
    std::string s = ReadFile(sig);
    // Flips one bit of the sixth byte. The length stays right, so only the verification itself can
    // turn it down.
    s[5] ^= 1;
    WriteFile(sig, s);
  }
  StartUp();
  Check();
  if (c.accepted) {
    EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
    EXPECT_GT(help->totleSize, 0);
    EXPECT_GE(CountLog("unsigned record accepted"), 1);
    return;
  }
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
  EXPECT_EQ(help->totleSize, 0);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("record refused, url = " + server->url()), std::string::npos) << errors.front();
  // A refusal uses up the same number of attempts as a failed fetch, with one log line for each.
  const int attempts = std::string(c.record) == "app" ? 4 : 3;
  EXPECT_EQ(CountLog("record refused"), attempts);
  // A refused record must not reach the cache, because a later start takes the kept record from
  // there as its source of digests.
  EXPECT_FALSE(fs::exists(cache / "serverVersion.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSignatureTest,
    ::testing::Values(SigCase{"AppMissing", "app", "missing", false, false},
                      SigCase{"AppWrong", "app", "wrong", false, false},
                      SigCase{"AppOtherKey", "app", "otherKey", false, false},
                      SigCase{"ResMissing", "res", "missing", false, false},
                      SigCase{"ResWrong", "res", "wrong", false, false},
                      SigCase{"ResOtherKey", "res", "otherKey", false, false},
                      SigCase{"ResMissingAllowed", "res", "missing", true, true},
                      SigCase{"ResWrongAllowedStillRefused", "res", "wrong", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a real CMake configure of the client without a key and expects it to fail. The build folder
// carries the process id and the build type in its name, so runs side by side do not disturb each
// other, and the output is read before the folder and the log are removed.
TEST(RecordSignatureTest, AReleaseBuildWithoutThePublishersKeyDoesNotConfigure) {
  for (const char* type : {"Release", "MinSizeRel"}) {
    SCOPED_TRACE(type);
    fs::path out = fs::temp_directory_path() / ("relcfg_" + std::to_string(::getpid()) + "_" + type);
    fs::remove_all(out);
    fs::path log = out.string() + ".log";
    std::string cmd = "cmake -S '" + std::string(CLIENT_SOURCE_DIR) + "' -B '" + out.string() +
                      "' -G Ninja -DCMAKE_BUILD_TYPE=" + type + " > '" + log.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::string text = ReadFile(log);
    fs::remove_all(out);
    fs::remove(log);
    EXPECT_NE(rc, 0) << text;
    // A configure can fail for many reasons, such as a missing tool, so the exit code proves
    // little by itself. The text has to name the build type and the setting that supplies the key.
    EXPECT_NE(text.find(std::string("A ") + type + " build needs the publisher's record key"), std::string::npos) << text;
    EXPECT_NE(text.find("CLIENT_RECORD_PUBLIC_KEY"), std::string::npos) << text;
  }
}

TEST(RecordSignatureTest, TheBuildKeyIsTheDevelopmentKeysPublicHalf) {
  const fs::path dev = fs::path(CLIENT_BINARY_DIR) / "record-dev-key.pem";
  // The key file exists only when the build made its own development key; with a key set from
  // outside there is no private half to sign with, and the test is skipped.
  if (!fs::exists(dev)) GTEST_SKIP() << "the build sets its own record key";
  std::string pem = ReadFile(dev);
  EXPECT_EQ(RecordSignature::publicKeyHex(), RecordSignature::PublicKeyHexOf(pem));
  std::string sig = RecordSignature::Sign("record", pem);
  // One changed letter in the text, or a signature of the wrong length, is Invalid, while no
  // signature at all is Missing. The two must stay apart, because the setting for unsigned records
  // excuses only Missing.
  EXPECT_EQ(RecordSignature::Verify("record", sig), RecordSignature::Outcome::Valid);
  EXPECT_EQ(RecordSignature::Verify("recorD", sig), RecordSignature::Outcome::Invalid);
  EXPECT_EQ(RecordSignature::Verify("record", std::nullopt), RecordSignature::Outcome::Missing);
  EXPECT_EQ(RecordSignature::Verify("record", std::string("short")), RecordSignature::Outcome::Invalid);
  EXPECT_FALSE(RecordSignature::allowUnsigned());
}

// ---- the list build and the cache

TEST_F(UpdateAssetHelpTest, AnInterruptedUpdateIsFinishedByTheNextStartAndAFailedFileIsNeverInstalled) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  const std::string bundleMd5 = Md5Name("UI/a.tavno3d", "bundle a v2!");
  // Only the bundle arrives with wrong bytes, so the update ends half done: Lua.txt is installed,
  // the bundle is not, and the run counts as an error.
  server->SetFault("/ver/2/" + bundleMd5, HttpServer::Fault::WrongBody);
  StartUp();
  Check();
  Download();
  EXPECT_EQ(screen->errored, 1);
  EXPECT_EQ(screen->completed, 0);
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
  EXPECT_FALSE(fs::exists(cache / bundleMd5));
  EXPECT_TRUE(fs::exists(cache / Md5Name("Lua.txt", "lua v2 changed")));
  // The error lines name the file and say why it failed.
  auto errorWith = [&](const std::string& a, const std::string& b) {
    return std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
    });
  };
  EXPECT_EQ(errorWith("HttpPreDldFile failed : UI/a.tavno3d (" + server->url() + "/ver/2/" + bundleMd5 + ") : md5 ",
                      " differs from " + bundleMd5.substr(0, 32)),
            1);
  EXPECT_EQ(errorWith("update failed, files not downloaded : UI/a.tavno3d (md5 ", "differs"), 1);
  // The cached record already carries the server's version; the bundle is still out of date.
  EXPECT_EQ(ReadRecord(cache / "version.dat").version(), 2);

  server->ClearFaults();
  server->ResetRequests();
  // A killed run left its partial files: the list build removes them.
  WriteFile(cache / (bundleMd5 + "_TMP"), "bundle a");
  // No record lists this name. It is removed for its form alone: 32 characters, an extension and
  // _TMP. notes_TMP lacks that form and has to survive.
  WriteFile(cache / (std::string(32, 'C') + ".bin_TMP"), "x");
  WriteFile(cache / "notes_TMP", "not a cache name: kept");
  NewHelp();
  StartUp();
  // The start-up leaves partial files alone; they go when the check builds its list.
  EXPECT_TRUE(fs::exists(cache / (bundleMd5 + "_TMP")));
  Check();
  EXPECT_FALSE(fs::exists(cache / (bundleMd5 + "_TMP")));
  EXPECT_FALSE(fs::exists(cache / (std::string(32, 'C') + ".bin_TMP")));
  EXPECT_TRUE(fs::exists(cache / "notes_TMP"));
  fs::remove(cache / "notes_TMP");
  // The cached record already says version 2, the same as the server's, so comparing record
  // versions would find nothing. The bundle is listed because its own entry is still out of date.
  EXPECT_EQ(Names(help->downLoadDatas), std::vector<std::string>{"UI/a.tavno3d"});
  Download();
  EXPECT_EQ(screen->completed, 1);
  EXPECT_EQ(ReadFile(cache / bundleMd5), "bundle a v2!");
  // Requests were counted afresh before the second start, so this shows that the file installed by
  // the first run is not fetched again.
  EXPECT_EQ(server->RequestCount("/ver/2/" + Md5Name("Lua.txt", "lua v2 changed")), 0);

  // A third start finds everything current.
  NewHelp();
  StartUp();
  Check();
  EXPECT_EQ(help->totleSize, 0);
}

TEST_F(UpdateAssetHelpTest, FilesThatLandedBeforeAKillAreKeptWhenWholeAndFetchedAgainOtherwise) {
  Files v3{{{"Lua.txt", "lua v3"}, {"Conf/data.txt", "conf v3 ok"}, {"UI/a.tavno3d", "bundle a v3"}}};
  Package(App(1), 1, v1);
  Publish(App(3), 3, v3);
  StartUp();
  Check();
  ASSERT_EQ(help->downLoadDatas.size(), 3u);
  // What a run killed mid-download leaves: the merged record on disk, three files synced and
  // renamed under the server's names, the record not yet naming them. One has other bytes of its
  // size, one is short.
  AssetVersion::instance()->InitServer(*help->server, false);
  Settle();
  WriteFile(cache / Md5Name("Lua.txt", "lua v3"), "lua v3");
  // Ten bytes, the same as the right content, so a look at the size would let it pass and only the
  // digest gives it away. The bundle below is already wrong in size, with 6 bytes instead of 11.
  WriteFile(cache / Md5Name("Conf/data.txt", "conf v3 ok"), "conf v3 OK");
  WriteFile(cache / Md5Name("UI/a.tavno3d", "bundle a v3"), "bundle");
  server->ResetRequests();

  NewHelp();
  StartUp();
  Check();
  EXPECT_EQ(Names(help->downLoadDatas), (std::vector<std::string>{"Conf/data.txt", "UI/a.tavno3d"}));
  EXPECT_EQ(ReadFile(cache / Md5Name("Lua.txt", "lua v3")), "lua v3") << "kept";
  EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate("Lua.txt"));
  EXPECT_FALSE(fs::exists(cache / Md5Name("Conf/data.txt", "conf v3 ok"))) << "other bytes: deleted";
  EXPECT_FALSE(fs::exists(cache / Md5Name("UI/a.tavno3d", "bundle a v3"))) << "short: deleted";
  EXPECT_EQ(CountLog("kept the landed file "), 1);
  // Read before the download starts, so the new local version of the kept file does not depend on
  // the rest of the update succeeding.
  const auto saved = ReadRecord(cache / "version.dat");
  EXPECT_EQ(FindEntry(saved, "Lua.txt")->localversion(), 3) << "the record says so at once";
  Download();
  EXPECT_EQ(screen->completed, 1);
  EXPECT_EQ(server->RequestCount("/ver/3/" + Md5Name("Lua.txt", "lua v3")), 0);
  EXPECT_EQ(ReadFile(cache / Md5Name("Conf/data.txt", "conf v3 ok")), "conf v3 ok");
}

TEST_F(UpdateAssetHelpTest, AFullDiskAtTheVersionRecordFailsTheUpdateAsAFailedDownload) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  StartUp();
  Check();
  ASSERT_GT(help->totleSize, 0);
  // The record is written to version.dat.tmp first. A link from that name to /dev/full makes each
  // write to it fail with "No space left on device", while the rest of the cache folder stays
  // writable.
  fs::create_symlink("/dev/full", cache / "version.dat.tmp");
  // Leaves only the errors of the download step, so that errors[0] is the failed save and
  // errors[1] the update's own message.
  errors.clear();
  Download();
  EXPECT_EQ(screen->errored, 1);
  EXPECT_EQ(screen->completed, 0);
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
  EXPECT_EQ(help->updateState, UpdateAssetHelp::UpdateState::None);
  // The record's save stays pending: its retries fail the same way.
  ASSERT_GE(errors.size(), 2u);
  for (size_t i = 2; i < errors.size(); ++i) EXPECT_EQ(errors[i], errors[0]);
  EXPECT_EQ(errors[0].rfind("SaveLocalVersionFile failed : " + (cache / "version.dat").string() + " : ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("No space left on device"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1].rfind("update failed, the version record cannot be written : ", 0), 0u) << errors[1];
  EXPECT_NE(errors[1].find("No space left on device"), std::string::npos) << errors[1];
  // The version record has to be on disk before the first file is fetched. When it cannot be
  // written the update stops there, so the server has seen requests for the records and their
  // signatures only.
  EXPECT_FALSE(HttpPreDldFile::instance()->isOn()) << "no download started";
  for (const auto& r : server->Requests())
    EXPECT_TRUE(r.rfind("/appVersion.dat", 0) == 0 || r.rfind("/ver/2/version.dat", 0) == 0) << "only records: " << r;
  // The disk has room again: the next attempt goes through.
  fs::remove(cache / "version.dat.tmp");
  NewHelp();
  StartUp();
  Check();
  Download();
  EXPECT_EQ(screen->completed, 1);
}

TEST_F(UpdateAssetHelpTest, ABundleFoundDamagedIsFetchedAtTheVeryNextStart) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  StartUp();
  Check();
  Download();
  ASSERT_EQ(screen->completed, 1);
  const std::string bundleMd5 = Md5Name("UI/a.tavno3d", "bundle a v2!");
  // The loader found the cached bundle damaged: dropped and marked out of date, and saved.
  UpdateAssetHelp::DropCachedFile("UI/a.tavno3d", (cache / bundleMd5).string());
  EXPECT_FALSE(fs::exists(cache / bundleMd5));
  // The file is deleted at once, but the changed record is saved in the background. Frames run
  // until the copy on disk shows the mark, a local version that differs from the version; a
  // restart before that could miss it.
  ASSERT_TRUE(RunFramesUntil([&] {
    const ResouceVersion saved = ReadRecord(cache / "version.dat");
    auto e = FindEntry(saved, "UI/a.tavno3d");
    return e && e->localversion() != e->version();
  }));
  server->ResetRequests();

  // The package's older entry of the bundle does not take the mark's place.
  NewHelp();
  // The package has the bundle at version 1, the marked entry is version 2. If the start-up took
  // the packaged entry, the mark would be lost and the check would have to find the gap by other
  // means.
  StartUp();
  auto entry = AssetVersion::instance()->GetServerFileInfo("UI/a.tavno3d");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->version(), 2);
  EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate("UI/a.tavno3d"));
  Check();
  EXPECT_EQ(Names(help->downLoadDatas), std::vector<std::string>{"UI/a.tavno3d"});
  Download();
  EXPECT_EQ(screen->completed, 1);
  EXPECT_EQ(ReadFile(cache / bundleMd5), "bundle a v2!");
  EXPECT_EQ(server->RequestCount("/ver/2/" + bundleMd5), 1);

  // A package that carries that version of the file does take its place.
  UpdateAssetHelp::DropCachedFile("UI/a.tavno3d", (cache / bundleMd5).string());
  ASSERT_TRUE(RunFramesUntil([&] {
    const ResouceVersion saved = ReadRecord(cache / "version.dat");
    auto e = FindEntry(saved, "UI/a.tavno3d");
    return e && e->localversion() != e->version();
  }));
  // The package now has the bundle at version 2, the same as the marked entry. A good copy is at
  // hand, so the mark is lifted and no download is needed.
  Package(App(2), 2, v2, v2Versions);
  NewHelp();
  StartUp();
  EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate("UI/a.tavno3d"));
}

TEST_F(UpdateAssetHelpTest, AStaleEntryDoesNotDeleteACachedFileThatACurrentEntryShares) {
  // Equal bytes and equal extensions give both entries one stored name, so deleting it for one
  // entry would take it from the other.
  Files shared{{{"a.bin", "same"}, {"b.bin", "same"}}};
  help->local = std::make_shared<ResouceVersion>(Record(1, shared));
  // b.bin becomes stale while a.bin stays current. The two records are set by hand, so the
  // clean-up runs alone, without a start-up or a check.
  help->local->mutable_versionfiles(1)->set_localversion(0);
  help->server = std::make_shared<ResouceVersion>(Record(1, shared));
  const std::string name = Md5Name("a.bin", "same");
  WriteFile(cache / name, "same");
  help->deleteLocalOldRes();
  EXPECT_TRUE(fs::exists(cache / name));
  // With no current sharer left the file goes.
  help->local->mutable_versionfiles(0)->set_localversion(0);
  help->deleteLocalOldRes();
  EXPECT_FALSE(fs::exists(cache / name));
}

struct SplitCase {
  const char* name;
  int64_t daysAgo;  // -1: no stored time
  // All files are 100 bytes, so 8 current files are 800 of 1000 bytes, which is 80 percent and
  // turns the flag off. 7 files are 70 percent and leave it on.
  int currentFiles;  // of 10 files of equal size
  bool splitAfter;
};

class SplitAssetTest : public UpdateAssetHelpTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitAssetTest, SevenDaysOrEightyPercentTurnSplitAssetOff) {
  const SplitCase& c = GetParam();
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  // Seven days back is 7 * 86400 = 604800 seconds, and the check runs at that moment or a little
  // later, so the limit itself counts as reached. The SevenDays case has no current files and the
  // EightyPercent case no elapsed days, so either limit is enough by itself.
  if (c.daysAgo >= 0) engine::PlayerPrefs::SetString("lastUpdateTimeUnix", std::to_string(now - c.daysAgo * 86400));
  ResouceVersion r;
  for (int i = 0; i < 10; ++i) {
    auto* e = r.add_versionfiles();
    e->set_filename("f" + std::to_string(i));
    e->set_filemd5name(std::string(32, 'B'));
    e->set_version(2);
    e->set_localversion(i < c.currentFiles ? 2 : 0);
    e->set_size(100);
  }
  AssetVersion::instance()->Init(nullptr, std::make_shared<ResouceVersion>(r));
  GameVars::isSplitAsset = true;
  help->CheckPackageStateChangeSplitAsset();
  EXPECT_EQ(GameVars::isSplitAsset, c.splitAfter);
  // The first check has to store its time even though it changes nothing else; without a stored
  // time the seven days would never start to count.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("lastUpdateTimeUnix"));
}

TEST_F(UpdateAssetHelpTest, AnUnreadableFirstCheckTimeCountsAsAbsent) {
  // An empty text, a word, digits followed by letters, and a number too large for 64 bits. "12abc"
  // is the case a lenient parser would read as 12.
  for (const char* text : {"", "soon", "12abc", "99999999999999999999999"}) {
    SCOPED_TRACE(text);
    engine::PlayerPrefs::SetString("lastUpdateTimeUnix", text);
    GameVars::isSplitAsset = true;
    log.clear();
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    help->CheckPackageStateChangeSplitAsset();
    const int64_t stored = std::stoll(engine::PlayerPrefs::GetString("lastUpdateTimeUnix"));
    EXPECT_GE(stored, before);
    // Five seconds of room for a slow run between the two clock readings.
    EXPECT_LE(stored, before + 5);
    // Read as 0, the text would mean a first check decades ago, far past seven days, and the flag
    // would be turned off.
    EXPECT_TRUE(GameVars::isSplitAsset) << "not a check from 1970";
    EXPECT_EQ(CountLog("lastUpdateTimeUnix unreadable"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitAssetTest,
                         ::testing::Values(SplitCase{"FirstCheck", -1, 0, true}, SplitCase{"SixDays", 6, 7, true},
                                           SplitCase{"SevenDays", 7, 0, false}, SplitCase{"EightyPercent", 0, 8, false},
                                           SplitCase{"NothingCached", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the verified-cache check

TEST_F(UpdateAssetHelpTest, CachedFilesAreUsedOnlyWhenTheVerifiedRecordNamesTheirDigest) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  // Before any record was verified nothing in the cache is trusted.
  WriteFile(cache / "stray.txt", "lua v2 changed");
  // These are the very bytes that version 2 will name for Lua.txt, yet without a verified record
  // there is no digest to hold them against. The refused file is deleted as well.
  EXPECT_FALSE(UpdateAssetHelp::CheckCachedFile("Lua.txt", std::string("lua v2 changed"), (cache / "stray.txt").string()));
  EXPECT_FALSE(fs::exists(cache / "stray.txt"));
  StartUp();
  Check();
  Download();
  const std::string luaMd5 = Md5Name("Lua.txt", "lua v2 changed");
  EXPECT_TRUE(UpdateAssetHelp::CheckCachedFile("Lua.txt", ReadFile(cache / luaMd5)));
  errors.clear();

  // A later start trusts the kept record, verified again.
  NewHelp();
  // Forgets the record held in memory, so the trust below can come only from serverVersion.dat and
  // its signature on disk.
  UpdateAssetHelp::ResetTrustForTest();
  StartUp();
  EXPECT_TRUE(UpdateAssetHelp::CheckCachedFile("Lua.txt", ReadFile(cache / luaMd5)));
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Bytes altered on disk: refused, deleted, out of date, logged.
  WriteFile(cache / luaMd5, "os.execute('x')");
  // No path is passed here. The refusal still deletes the cached file under its MD5 name and marks
  // the entry out of date, so a later check can fetch it again.
  EXPECT_FALSE(UpdateAssetHelp::CheckCachedFile("Lua.txt", ReadFile(cache / luaMd5)));
  EXPECT_FALSE(fs::exists(cache / luaMd5));
  EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate("Lua.txt"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cached file refused : Lua.txt"), std::string::npos);
  // A file the record does not list is refused too.
  EXPECT_FALSE(UpdateAssetHelp::CheckCachedFile("localGameConfig.txt", std::string("{}"), (cache / "x").string()));
}

TEST_F(UpdateAssetHelpTest, AKeptRecordWhoseSignatureFailsIsDroppedAtStartUp) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  StartUp();
  Check();
  Download();
  const std::string luaMd5 = Md5Name("Lua.txt", "lua v2 changed");
  // Someone rewrites the kept record to name other bytes.
  ResouceVersion forged = ReadRecord(cache / "serverVersion.dat");
  forged.mutable_versionfiles(0)->set_filemd5name(Md5Name("Lua.txt", "evil"));
  // The record changes but its .sig does not, so the two no longer belong together. The cached
  // file below does match the rewritten digest, so comparing digests alone would let it pass; the
  // signature is what stops it.
  WriteRecord(cache / "serverVersion.dat", forged);
  WriteFile(cache / luaMd5, "evil");
  NewHelp();
  UpdateAssetHelp::ResetTrustForTest();
  StartUp();
  EXPECT_FALSE(fs::exists(cache / "serverVersion.dat"));
  EXPECT_FALSE(UpdateAssetHelp::CheckCachedFile("Lua.txt", std::string("evil"), (cache / luaMd5).string()));
  EXPECT_FALSE(fs::exists(cache / luaMd5));
}

TEST_F(UpdateAssetHelpTest, AnOlderOrAlteredSignedRecordNeverRollsTheDeviceBack) {
  Package(App(1), 1, v1);
  Publish(App(3), 3, v2);
  StartUp();
  Check();
  ASSERT_TRUE(help->server);
  // The file starts with the highest version seen and a space. It is separate from the kept
  // record, so the floor holds even when that record is lost.
  const std::string topText = ReadFile(cache / "serverVersion.top");
  EXPECT_EQ(topText.rfind("3 ", 0), 0u) << topText;
  const Files v3Other{{{"Lua.txt", "lua 3, other build"}}};
  struct Case {
    const char* what;
    int version;
    const Files* files;
    bool dropKept;  // the kept record lost: the highest version seen still holds
    bool accepted;
    const char* why;
    int trusted;  // the version of the record the cache checks then trust (0: none)
  } cases[] = {
      {"older", 2, &v1, false, false, "version 2 is below the highest version seen 3", 3},
      {"older, kept record lost", 2, &v1, true, false, "version 2 is below the highest version seen 3", 0},
      {"same version, other bytes", 3, &v3Other, false, false, "version 3 differs from the record of that version", 0},
      {"same version, same bytes", 3, &v2, false, true, "", 3},
      {"newer", 4, &v2, false, true, "", 4},
      {"the one before the newer", 3, &v2, false, false, "version 3 is below the highest version seen 4", 4},
  };
  // The order of the cases matters, as each starts from what the last one left. The second removes
  // the kept record, so the third has none to compare with or to trust and still has to notice
  // other bytes for version 3. The fourth brings the record back, the fifth raises the floor to 4,
  // and the sixth then refuses the version 3 that was accepted two steps earlier.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Publish(App(c.version), c.version, *c.files);
    if (c.dropKept) {
      fs::remove(cache / "serverVersion.dat");
      fs::remove(cache / "serverVersion.dat.sig");
    }
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    errors.clear();
    server->ResetRequests();
    StartUp();
    Check();
    if (c.accepted) {
      ASSERT_TRUE(help->server);
      EXPECT_EQ(help->server->version(), c.version);
      EXPECT_NE(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
      // An accepted record is kept byte for byte, since its signature covers exactly those bytes.
      EXPECT_EQ(ReadFile(cache / "serverVersion.dat"), ReadFile(www / "ver" / std::to_string(c.version) / "version.dat"));
      continue;
    }
    EXPECT_FALSE(help->server);
    EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
    // Refused like a bad signature: every attempt, each logged as an error with the address.
    const std::string path = "/ver/" + std::to_string(c.version) + "/version.dat";
    EXPECT_EQ(server->RequestCount(path), 3);
    const std::string line = "record refused, url = " + server->url() + path;
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [&](const std::string& e) {
                              return e.rfind(line, 0) == 0 && e.find(c.why) != std::string::npos;
                            }),
              3)
        << (errors.empty() ? std::string() : errors.front());
    // A refusal leaves the trust as it was: the kept record still serves the cache checks if there
    // is one, and the refused record does not take its place.
    auto trusted = UpdateAssetHelp::TrustedServerRecord();
    EXPECT_EQ(trusted ? trusted->version() : 0, c.trusted);
  }
}

TEST_F(UpdateAssetHelpTest, CopyFileReplacesWholeAndReportsAFailure) {
  const fs::path target = cache / "sub/appVersion.dat";
  // This test does not create the sub folder itself, so copyFile has to make it.
  EXPECT_TRUE(UpdateAssetHelp::copyFile(std::string("old"), target.string()));
  EXPECT_TRUE(UpdateAssetHelp::copyFile(std::string("new bytes"), target.string()));
  EXPECT_EQ(ReadFile(target), "new bytes");
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  WriteFile(cache / "plain", "x");
  // cache/plain is an ordinary file, so nothing can be created below it. Unlike a folder without
  // write permission, this fails for every user, root included.
  EXPECT_FALSE(UpdateAssetHelp::copyFile(std::string("y"), (cache / "plain/inside.dat").string()));
  EXPECT_EQ(CountLog("copyFile failed"), 1);
  EXPECT_EQ(ReadFile(target), "new bytes");
}

TEST_F(UpdateAssetHelpTest, TheInstallPageComesFromTheVerifiedOrPackagedRecordOnly) {
  AppVersion packaged = App(1);
  packaged.set_packageurl("https://pkg.example/install");
  Package(packaged, 1, v1);
  // The cached app record (unsigned) names another page: not used.
  AppVersion cachedApp = App(1);
  cachedApp.set_packageurl("https://evil.example/");
  WriteFile(cache / "appVersion.dat", engine::proto::Encode(cachedApp));
  StartUp();
  // No check has run, so there is no server record to ask and the package's page is the answer.
  // After a check, the verified server record supplies it, as the forced-update test shows.
  EXPECT_EQ(help->GetInstallPageUrl().value_or(""), "https://pkg.example/install");
}

TEST_F(UpdateAssetHelpTest, TheBrowserBuildReadsSignedRecordsFromTheCacheFolder) {
  ResouceVersion r = Record(2, v2);
  // The cache folder is laid out like the server's root here, with the resource record under
  // ver/<version>/ and each signature beside its record.
  WriteRecord(cache / "ver/2/version.dat", r);
  Sign(cache / "ver/2/version.dat", key);
  WriteFile(cache / "appVersion.dat", engine::proto::Encode(App(2)));
  Sign(cache / "appVersion.dat", key);
  // Runs without StartUp before it, so the three table entries counted below come from this call.
  ASSERT_TRUE(Run(help->initResWebgl()));
  EXPECT_EQ(help->updateState, UpdateAssetHelp::UpdateState::Check);
  ASSERT_TRUE(help->server);
  EXPECT_EQ(AssetVersion::instance()->Count(), 3u);
  EXPECT_EQ(notices, std::vector<std::string>{NoticeConst::CS_TO_LUA_UPDATE_ASSET_CHECK_END});
  EXPECT_EQ(CountLog("initResWebgl : "), 1);
  EXPECT_EQ(CountLog("record refused"), 0);

  // A test-server entry changes the record in memory; what the cache keeps stays as it arrived,
  // signed, so later starts read it again, each time through the start-up's own write too.
  AppVersion withTest = App(2);
  auto* t = withTest.add_testservers();
  t->set_serverid("77");
  t->set_servername("test");
  t->set_version(2);
  t->set_forceupdatekey("k-test");
  WriteFile(cache / "appVersion.dat", engine::proto::Encode(withTest));
  Sign(cache / "appVersion.dat", key);
  const std::string signedBytes = ReadFile(cache / "appVersion.dat");
  GameVersion::targetServerID = "77";
  // Two rounds, because a start that wrote its changed record back would spoil the signature and
  // only the start after it would refuse the record.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    errors.clear();
    StartUp();
    ASSERT_TRUE(Run(help->initResWebgl()));
    ASSERT_TRUE(help->serverData);
    EXPECT_EQ(help->serverData->forceupdatekey(), "k-test");
    EXPECT_EQ(CountLog("record refused"), 0);
    EXPECT_EQ(ReadFile(cache / "appVersion.dat"), signedBytes);
    EXPECT_EQ(RecordSignature::Verify(ReadFile(cache / "appVersion.dat"), ReadFile(cache / "appVersion.dat.sig")),
              RecordSignature::Outcome::Valid);
  }
  // Without an app record the next frame completes the update.
  NewHelp();
  fs::remove(cache / "appVersion.dat");
  ASSERT_TRUE(Run(help->initResWebgl()));
  EXPECT_EQ(help->updateState, UpdateAssetHelp::UpdateState::Complete);
  // Complete is only noted by the check. The next frame tells the screen and sets the state back
  // to None.
  engine::Application::RunFrame();
  EXPECT_EQ(help->updateState, UpdateAssetHelp::UpdateState::None);
  EXPECT_EQ(screen->completed, 1);
}

// ---- the records kept in the cache

TEST_F(UpdateAssetHelpTest, TheCachedAppRecordIsUsedOnlyWithItsSignature) {
  const std::string deadRoot = "http://127.0.0.1:1";
  const std::string otherKey = NewPrivateKey();
  struct Case {
    const char* what;
    const char* signature;  // "key", "otherKey", "none", "otherBytes"
    bool allowUnsigned;
    bool used;
  } cases[] = {
      {"signed", "key", false, true},
      {"signed by another key", "otherKey", false, false},
      {"unsigned", "none", false, false},
      {"the signature of other bytes", "otherBytes", false, false},
      {"unsigned, allowed by the development setting", "none", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins with an empty cache, so that records accepted in the case before cannot
    // decide this one.
    fs::remove_all(cache);
    fs::create_directories(cache);
    RecordSignature::SetAllowUnsigned(c.allowUnsigned);
    Package(App(1), 1, v1);
    Publish(App(2), 2, v2, v2Versions);
    // A cached record of a later version naming a resource root where nothing answers.
    AppVersion cachedApp = App(2);
    cachedApp.set_remoteresurl(deadRoot);
    const fs::path cached = cache / "appVersion.dat";
    WriteFile(cached, engine::proto::Encode(cachedApp));
    const std::string sig = c.signature;
    if (sig == "key") Sign(cached, key);
    if (sig == "otherKey") Sign(cached, otherKey);
    // The right key but different content: it is a real signature, only not of this record.
    if (sig == "otherBytes") WriteFile(cached.string() + ".sig", RecordSignature::Sign("other bytes", key));
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    log.clear();
    StartUp();
    const int refusals = CountLog("the cached app record is refused, the package's record is used : " + cached.string());
    if (c.used) {
      ASSERT_TRUE(help->localData);
      // The cached record says version 2 and the dead root, the package says version 1 and the
      // live server, so version and root both show which of the two was taken.
      EXPECT_EQ(help->localData->version(), 2);
      EXPECT_EQ(HttpHelp::rootUrl, deadRoot);
      EXPECT_EQ(refusals, 0);
      // The check is left out for an accepted record, because its root answers nothing.
      continue;
    }
    EXPECT_FALSE(help->localData);
    ASSERT_TRUE(help->currVersion());
    EXPECT_EQ(help->currVersion()->version(), 1) << "the package's record";
    EXPECT_EQ(HttpHelp::rootUrl, server->url());
    EXPECT_EQ(refusals, 1);
    // Record and signature are both removed, so the next start does not meet the refused pair
    // again.
    EXPECT_FALSE(fs::exists(cached));
    EXPECT_FALSE(fs::exists(cached.string() + ".sig"));
    // The start goes on with the package's root: the server is reached and the update found.
    Check();
    EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
    EXPECT_GT(help->totleSize, 0);
  }
}

TEST_F(UpdateAssetHelpTest, TheCachedAppRecordStaysAsItArrivedAndItsLocalChangesAreMadeAtEachStart) {
  // The test servers' entry of this build changes the version in memory, each start.
  GameVersion::targetServerID = "77";
  Package(App(1), 1, v1);
  Publish(App(3), 3, v2);
  AppVersion app = App(1);
  auto* t = app.add_testservers();
  t->set_serverid("77");
  t->set_servername("test");
  t->set_version(3);
  WriteFile(www / "appVersion.dat", engine::proto::Encode(app));
  Sign(www / "appVersion.dat", key);
  StartUp();
  Check();
  ASSERT_GT(help->totleSize, 0);
  Download();
  ASSERT_EQ(screen->completed, 1);
  // The record as sent says version 1, and only its entry for server 77 raises that to 3 in
  // memory. Equal files show that the raised version was not written back, which would leave a
  // signature that no longer fits.
  EXPECT_EQ(ReadFile(cache / "appVersion.dat"), ReadFile(www / "appVersion.dat"));
  EXPECT_EQ(ReadFile(cache / "appVersion.dat.sig"), ReadFile(www / "appVersion.dat.sig"));
  NewHelp();
  UpdateAssetHelp::ResetTrustForTest();
  StartUp();
  ASSERT_TRUE(help->localData);
  EXPECT_EQ(help->localData->version(), 3);
  Check();
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
  // The test-server version is applied again at this start, so both sides stand at 3 and nothing
  // is fetched a second time.
  EXPECT_EQ(help->totleSize, 0);

  // A newly installed package with another key: its key holds in memory, the cache keeps the
  // server's record as it arrived.
  AppVersion newPackage = App(1, "k-new");
  WriteFile(pkg / "appVersion.dat", engine::proto::Encode(newPackage));
  // The second round would find a refused record if the first had saved the package's key into it.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    StartUp();
    ASSERT_TRUE(help->localData);
    EXPECT_EQ(help->localData->forceupdatekey(), "k-new");
    EXPECT_EQ(help->localData->version(), 3);
    EXPECT_EQ(ReadFile(cache / "appVersion.dat"), ReadFile(www / "appVersion.dat"));
    EXPECT_EQ(RecordSignature::Verify(ReadFile(cache / "appVersion.dat"), ReadFile(cache / "appVersion.dat.sig")),
              RecordSignature::Outcome::Valid);
  }
  // The log is not cleared anywhere in this test, so this covers all of its starts.
  EXPECT_EQ(CountLog("the cached app record is refused"), 0);
}

TEST_F(UpdateAssetHelpTest, ADamagedHighestVersionFileIsWrittenAgainFromTheKeptRecord) {
  Package(App(1), 1, v1);
  Publish(App(3), 3, v2);
  StartUp();
  Check();
  const fs::path top = cache / "serverVersion.top";
  const std::string good = ReadFile(top);
  ASSERT_EQ(good.rfind("3 ", 0), 0u) << good;
  // "-" is not content: it stands for a removed file. "3 0123" begins like a good file, so the
  // check has to look past the version number to notice the damage.
  for (const char* damage : {"garbage", "", "3 0123", "-"}) {
    SCOPED_TRACE(damage);
    const bool missing = std::string(damage) == "-";
    if (missing) fs::remove(top);
    else WriteFile(top, damage);
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    log.clear();
    StartUp();
    // The kept record is whole, so the file can be rebuilt from it exactly as it was.
    EXPECT_EQ(ReadFile(top), good);
    // A missing file is rebuilt without a message, while one that exists and does not read is
    // reported once.
    EXPECT_EQ(CountLog("the highest record version seen does not read : " + top.string()), missing ? 0 : 1);
    // Written again: the next start reads it.
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    log.clear();
    StartUp();
    EXPECT_EQ(CountLog("the highest record version seen does not read"), 0);
    // The floor holds: an older signed record is refused.
    Publish(App(2), 2, v1);
    server->ResetRequests();
    Check();
    EXPECT_FALSE(help->server);
    EXPECT_EQ(CountLog("version 2 is below the highest version seen 3"), 3);
    Publish(App(3), 3, v2);
  }
}

TEST_F(UpdateAssetHelpTest, AWriteOfARecordPairStoppedAtAnyStepLeavesTheLastWholePair) {
  const Files v3{{{"Lua.txt", "lua v3"}, {"Conf/data.txt", "conf v1"}, {"UI/a.tavno3d", "bundle a v3"}}};
  struct Case {
    const char* what;
    const char* pair;       // the record whose write stops
    const char* stopAt;     // the rename that does not happen: its target's suffix
    int version;            // the version found at the next start
  } cases[] = {
      {"kept record: its new copy not whole", "serverVersion.dat", ".new", 2},
      {"kept record: its new signature not whole", "serverVersion.dat", ".new.sig", 2},
      {"kept record: the signature not renamed", "serverVersion.dat", ".sig", 2},
      {"kept record: between the two renames", "serverVersion.dat", "", 3},
      {"app record: its new copy not whole", "appVersion.dat", ".new", 2},
      {"app record: the signature not renamed", "appVersion.dat", ".sig", 2},
      {"app record: between the two renames", "appVersion.dat", "", 3},
  };
  struct Unhook {
    // Runs also when a failed ASSERT leaves the test early. The hook is static and would otherwise
    // go on stopping renames in later tests.
    ~Unhook() { engine::AtomicFile::SetStepHookForTest(nullptr); }
  } unhook;
  // A pair is written in a fixed order: the copy is completed as .new, its signature as .new.sig,
  // then the signature is renamed into place and the record last. Up to the signature's rename the
  // old pair is whole, so version 2 is found. Stopped after it, the signature in place belongs to
  // the waiting .new copy, and the next start finishes the write with version 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache);
    fs::create_directories(cache);
    fs::remove_all(www);
    Package(App(1), 1, v1);
    Publish(App(2), 2, v2, v2Versions);
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    StartUp();
    Check();
    Download();
    ASSERT_EQ(screen->completed, 1);
    // Version 3: the write of one pair stops at one rename, as a crash there would leave it.
    Publish(App(3), 3, v3);
    // An empty suffix gives the record's own name, so in those cases the final rename is the one
    // that does not happen.
    const std::string stopped = (cache / c.pair).string() + c.stopAt;
    engine::AtomicFile::SetStepHookForTest([stopped](engine::AtomicFile::Step s, const std::string&,
                                                     const std::string& to) {
      // Returning false stops the step. Only a rename to this exact target is held back, so the
      // other records and files are still written.
      return !(s == engine::AtomicFile::Step::Rename && to == stopped);
    });
    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    StartUp();
    Check();
    Download();
    engine::AtomicFile::SetStepHookForTest(nullptr);
    // Shows that the hook was really hit; if the write had gone through, the case would test
    // nothing.
    EXPECT_GE(CountLog("copyFile failed : " + (cache / c.pair).string()), 1) << "the write stopped";

    NewHelp();
    UpdateAssetHelp::ResetTrustForTest();
    log.clear();
    errors.clear();
    StartUp();
    EXPECT_EQ(CountLog("record refused"), 0);
    EXPECT_EQ(CountLog("the cached app record is refused"), 0);
    auto kept = UpdateAssetHelp::TrustedServerRecord();
    ASSERT_TRUE(kept);
    ASSERT_TRUE(help->localData);
    // The app record of the cache shows up as localData and the kept resource record as the
    // trusted one, so each case reads the version from the pair it stopped.
    const int found = std::string(c.pair) == "appVersion.dat" ? help->localData->version() : kept->version();
    EXPECT_EQ(found, c.version);
    // The pair on disk is whole and nothing of the stopped write is left.
    const fs::path rec = cache / c.pair;
    EXPECT_EQ(RecordSignature::Verify(ReadFile(rec), ReadFile(rec.string() + ".sig")), RecordSignature::Outcome::Valid);
    EXPECT_FALSE(fs::exists(rec.string() + ".new"));
    EXPECT_FALSE(fs::exists(rec.string() + ".new.sig"));
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// ---- the script surface

TEST_F(UpdateAssetHelpTest, ScriptsReachTheRecordsStateAndOperations) {
  Package(App(1), 1, v1);
  Publish(App(2), 2, v2, v2Versions);
  engine::lua::State state;
  engine::lua::RegisterEngineBindings(state);
  engine::lua::MessageBinding::BindGenerated(state);
  RegisterAssetsBindings(state);
  state.DoString(R"(
    local u = GameVars.updateAssetHelp
    names = UpdateAssetHelp.versionFileName .. "," .. UpdateAssetHelp.versionDataFileName .. "," ..
            UpdateAssetHelp.versionPreDataFileName .. "," .. UpdateAssetHelp.GetAppVersionName()
    u:InitLocalVersionData()
  )");
  // The script gets no handle to wait on here, so the three table entries are the sign that the
  // start-up read is through.
  ASSERT_TRUE(RunFramesUntil([&] { return AssetVersion::instance()->Count() == 3; }));
  Check();
  state.DoString(R"(
    local u = GameVars.updateAssetHelp
    result = table.concat({u.resRemoteState, u:checkUpdate(), u.serverData.version, u.server.version,
                           u.currVersion.version, u.streamAsset.version, tostring(u:IsTestServer()),
                           UpdateAssetHelp.updateUrl, u.desFileDir == "" and "no" or "dir"}, ",")
    UpdateAssetHelp.updateType = 2
    viaGameVars = GameVars.updateType .. "," .. GameVars.updateUrl
    u.resRemoteState = 2
    u.cacheRoot = "elsewhere"
  )");
  lua_getglobal(state.L(), "names");
  EXPECT_STREQ(lua_tostring(state.L(), -1), "version.dat,appVersion.dat,appPreVersion.dat,appVersion.dat");
  lua_getglobal(state.L(), "result");
  // The leading 0 is the value scripts see for NEED_UPDATE. Then come the 26 bytes to download,
  // version 2 for both server records, and version 1 for the current and the packaged record.
  EXPECT_EQ(std::string(lua_tostring(state.L(), -1)),
            "0," + std::to_string(help->totleSize) + ",2,2,1,1,false," + server->url() + ",dir");
  lua_pop(state.L(), 2);
  EXPECT_EQ(UpdateAssetHelp::updateType, 2);
  lua_getglobal(state.L(), "viaGameVars");
  // The value was set through UpdateAssetHelp and is read through GameVars, so both names reach
  // the same static field.
  EXPECT_EQ(std::string(lua_tostring(state.L(), -1)), "2," + server->url());
  lua_pop(state.L(), 1);
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::ERROR_DOWNLOAD);
  EXPECT_EQ(help->cacheRoot, "elsewhere");
  // The script left 2 in a static field, so it is put back before the download and before any
  // later test.
  UpdateAssetHelp::updateType = 0;
  state.DoString("GameVars.updateAssetHelp:startUpdateAsset()");
  ASSERT_TRUE(RunFramesUntil([&] { return screen->completed > 0; }));
  // The script state can refer to the updater, so it is disposed while the fixture's objects still
  // exist.
  state.Dispose();
}

}  // namespace
