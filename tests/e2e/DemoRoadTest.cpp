// The sample game's start-up road from a cold start to the scripts in control, as scripts/demo
// runs it (on the virtual clock), and its variations: a second start, a local-area network, an
// interrupted update, a damaged file, a forced update, an unreachable server, refused
// signatures and a cached script archive altered on disk.
#include "tests/e2e/DemoFixture.h"

namespace {

using e2e::Contains;
using e2e::InOrder;
using e2e::RunResult;
using e2e::Slurp;
namespace fs = std::filesystem;

e2e::PackOptions WithFill(size_t bytes) {
  e2e::PackOptions o;
  o.fillBytes = bytes;
  return o;
}
e2e::PackOptions WithForceKey(const std::string& key) {
  e2e::PackOptions o;
  o.forceKey = key;
  return o;
}
e2e::PackOptions WithResUrl(const std::string& url) {
  e2e::PackOptions o;
  o.resUrl = url;
  return o;
}
e2e::PackOptions WithV2Key(const std::string& key) {
  e2e::PackOptions o;
  o.v2Key = key;
  return o;
}

class DemoRoadTest : public e2e::DemoTest {
 protected:
  // The version-2 scripts' road, in order, in the host's log (their print): the window, the login,
  // the update's end, one battle of four monsters won and logged from its end notification.
  void ExpectScriptsRan(const RunResult& r) {
    EXPECT_TRUE(InOrder(r.err, {"[demo] Main.Start (scripts of version 2", "[demo] \"START_UP\" received",
                                "[demo] WINDOW_OPEN_OR_CLOSE_START (open : DemoWindow)", "[demo] window DemoWindow shown",
                                "[demo] WINDOW_OPEN_OR_CLOSE_FINISH (open : DemoWindow)",
                                "[demo] connecting to ws://127.0.0.1:" + std::to_string(gamePort) + "/",
                                "[demo] login.LoginSubmit sent", "[demo] login.LoginSubmitRet received: returnCode 0, userID 10001",
                                "[demo] sending \"updateFinish\"", "[demo] the loading screen closed",
                                "[demo] starting a battle", "[demo] battle won: 4 kills, 240 damage",
                                "[demo] all done, quitting"}))
        << r.err;
    EXPECT_EQ(e2e::LinesWith(r.err, "WINDOW_OPEN_OR_CLOSE_START").size(), e2e::LinesWith(r.err, "WINDOW_OPEN_OR_CLOSE_FINISH").size());
    EXPECT_TRUE(r.out.empty()) << r.out;
  }

  void ExpectNoErrors(const RunResult& r) {
    EXPECT_TRUE(e2e::LinesWith(r.err, "[E] ").empty() && e2e::LinesWith(r.err, "[X] ").empty()) << r.err;
  }

  // The game server saw the version-2 login and ended well once the client had gone (with a
  // close handshake, or with the connection dropped when the host quits before it completes).
  void ExpectLoginExchanged() {
    EXPECT_EQ(game.Wait(std::chrono::seconds(10)), 0) << Slurp(gameLog);
    EXPECT_TRUE(InOrder(Slurp(gameLog), {"received login.LoginSubmit userName=demo-player version=v2",
                                         "sent login.LoginSubmitRet", "game server: done"}));
  }

  // Every changed file of version 2 lies in the cache under its MD5 name with the server's bytes,
  // with the records and the kept signature.
  void ExpectCacheAtVersion2() {
    ASSERT_FALSE(Changed().empty());
    for (const auto& f : Changed()) {
      fs::path cached = Cache() / f.md5Name;
      ASSERT_TRUE(fs::exists(cached)) << f.fileName << " " << f.md5Name;
      EXPECT_EQ(Slurp(cached), Slurp(server / "ver/2" / f.md5Name)) << f.fileName;
    }
    com::orbix::proto::ResouceVersion local;
    ASSERT_TRUE(engine::proto::Decode(Slurp(Cache() / "version.dat"), &local));
    EXPECT_EQ(local.version(), 2);
    com::orbix::proto::AppVersion appRecord;
    ASSERT_TRUE(engine::proto::Decode(Slurp(Cache() / "appVersion.dat"), &appRecord));
    EXPECT_EQ(appRecord.version(), 2);
    EXPECT_EQ(Slurp(Cache() / "serverVersion.dat"), Slurp(server / "ver/2/version.dat"));
    EXPECT_EQ(Slurp(Cache() / "serverVersion.dat.sig"), Slurp(server / "ver/2/version.dat.sig"));
  }

  // The download-error prompt was shown and its OK quit the run with the update's exit code and
  // a last line that says why; nothing of version 2 ran.
  void ExpectDownloadErrorQuit(const RunResult& r) {
    ASSERT_TRUE(r.code) << "the run did not end";
    EXPECT_EQ(*r.code, 4) << r.err;
    EXPECT_TRUE(Contains(r.err, e2e::kErrorText)) << r.err;
    EXPECT_FALSE(Contains(r.err, "[demo] Main.Start")) << r.err;
    EXPECT_TRUE(Contains(e2e::LastLine(r.err), ": the update failed: ")) << r.err;
  }
};

TEST_F(DemoRoadTest, AColdStartUpdatesToVersion2AndHandsOverToTheScripts) {
  StartServers();
  PackDemo();
  RunResult r = RunApp();
  ASSERT_TRUE(r.code) << "the run did not end\n" << r.err;
  EXPECT_EQ(*r.code, 0) << r.err;
  // The status: the question with its size and the answer, the download, the start-up to 100 %.
  EXPECT_TRUE(InOrder(r.err, {"prompt: An update of ", e2e::kAskText, "prompt: answered OK", "status: Downloading the update...",
                              "100%", "status: loading screen closed"}))
      << r.err;
  ExpectScriptsRan(r);
  ExpectNoErrors(r);
  ExpectLoginExchanged();
  ExpectCacheAtVersion2();
  ExpectCacheWhole();
  // Only what changed was fetched, and each changed file once.
  std::string requests = NewServerRequests();
  for (const auto& f : Changed())
    EXPECT_EQ(e2e::LinesWith(requests, "/ver/2/" + f.md5Name).size(), 1u) << f.fileName << "\n" << requests;
  EXPECT_TRUE(e2e::LinesWith(requests, "/ver/1/").empty()) << requests;

  // A second start: nothing to download, no question, the same scripts.
  StartGameServer(gamePort);
  RunResult again = RunApp();
  ASSERT_TRUE(again.code);
  EXPECT_EQ(*again.code, 0) << again.err;
  EXPECT_FALSE(Contains(again.err, e2e::kAskText)) << again.err;
  ExpectScriptsRan(again);
  ExpectNoErrors(again);
  ExpectLoginExchanged();
  std::string second = NewServerRequests();
  for (const auto& f : Changed()) EXPECT_FALSE(Contains(second, f.md5Name)) << f.fileName << "\n" << second;
  ExpectCacheWhole();
}

TEST_F(DemoRoadTest, ALocalAreaNetworkDownloadsWithoutAsking) {
  StartServers();
  PackDemo();
  RunResult r = RunApp({"--network", "lan", "--yes"});
  ASSERT_TRUE(r.code) << r.err;
  EXPECT_EQ(*r.code, 0) << r.err;
  EXPECT_FALSE(Contains(r.err, e2e::kAskText)) << r.err;
  ExpectScriptsRan(r);
  ExpectLoginExchanged();
  ExpectCacheAtVersion2();
  ExpectCacheWhole();
}

TEST_F(DemoRoadTest, AnUpdateInterruptedMidDownloadIsFinishedByTheNextStart) {
  // The server stops once 40 KB of bodies went out: the records and part of the files.
  StartResourceServer(40000);
  StartGameServer();
  PackDemo(WithFill(512 * 1024));
  int port = resPort;
  RunResult first = RunApp();
  ExpectDownloadErrorQuit(first);
  EXPECT_EQ(resource.Wait(std::chrono::seconds(10)), 0) << "the server stopped by itself";
  ExpectCacheWhole();
  const e2e::PackedFile* window = V2("UI/ModuleUI/DemoWindow.tavno3d");
  ASSERT_TRUE(window);
  EXPECT_FALSE(fs::exists(Cache() / window->md5Name)) << "no failed file is installed";

  // The server is back on the same address: the next start finishes the update.
  StartResourceServer(-1, port);
  RunResult second = RunApp();
  ASSERT_TRUE(second.code) << second.err;
  EXPECT_EQ(*second.code, 0) << second.err;
  ExpectScriptsRan(second);
  ExpectLoginExchanged();
  ExpectCacheAtVersion2();
  ExpectCacheWhole();
}

TEST_F(DemoRoadTest, AFileWithAWrongBodyIsRetriedOnceReportedAndNeverInstalled) {
  StartServers();
  PackDemo();
  const e2e::PackedFile* window = V2("UI/ModuleUI/DemoWindow.tavno3d");
  ASSERT_TRUE(window);
  fs::path onServer = server / "ver/2" / window->md5Name;
  std::string bytes = Slurp(onServer);
  ASSERT_GT(bytes.size(), 100u);
  bytes[bytes.size() / 2] ^= 0x5a;
  e2e::Spit(onServer, bytes);
  RunResult r = RunApp();
  ExpectDownloadErrorQuit(r);
  EXPECT_EQ(e2e::LinesWith(NewServerRequests(), "/ver/2/" + window->md5Name).size(), 2u) << "one try and one retry";
  EXPECT_FALSE(fs::exists(Cache() / window->md5Name));
  ExpectCacheWhole();
}

TEST_F(DemoRoadTest, AForcedUpdateShowsTheReinstallPromptAndDownloadsNothing) {
  StartServers();
  PackDemo(WithForceKey("another-key"));
  RunResult r = RunApp();
  ASSERT_TRUE(r.code) << r.err;
  EXPECT_EQ(*r.code, 4) << r.err;
  EXPECT_TRUE(Contains(r.err, e2e::kForceText)) << r.err;
  EXPECT_TRUE(Contains(e2e::LastLine(r.err), ": the update failed: the server asks for a new installation")) << r.err;
  EXPECT_FALSE(Contains(r.err, "[demo] Main.Start"));
  std::string requests = NewServerRequests();
  for (const auto& f : Changed()) EXPECT_FALSE(Contains(requests, f.md5Name)) << f.fileName;
  ExpectCacheWhole();
}

TEST_F(DemoRoadTest, AnUnreachableServerGivesTheDownloadErrorPromptWhoseOkQuits) {
  StartServers();
  std::string url = ResUrl();
  resource.Stop();  // nothing listens on that port any more
  PackDemo(WithResUrl(url));
  RunResult r = RunApp();
  ExpectDownloadErrorQuit(r);
  ExpectCacheWhole();
}

TEST_F(DemoRoadTest, RecordsWithoutOrWithAWrongSignatureAreRefused) {
  struct Case {
    const char* name;
    bool otherKey;
    const char* removeSig;  // a signature file removed from the server folder, or none
  };
  const Case cases[] = {
      {"app record signature missing", false, "appVersion.dat.sig"},
      {"resource record signature missing", false, "ver/2/version.dat.sig"},
      {"signed with another key", true, nullptr},
  };
  StartServers();
  std::string otherKey = e2e::MakeOtherKey(root / "other-key.pem");
  ASSERT_FALSE(otherKey.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(server);
    fs::remove_all(data);
    fs::remove_all(app / "StreamingAssets");
    fs::create_directories(server);
    PackDemo(WithV2Key(c.otherKey ? otherKey : std::string()));
    if (c.removeSig) {
      ASSERT_TRUE(fs::remove(server / c.removeSig));
    }
    NewServerRequests();
    RunResult r = RunApp();
    ExpectDownloadErrorQuit(r);
    EXPECT_FALSE(e2e::LinesWith(r.err, "[E] ").empty()) << "the refusal is logged as an error";
    for (const auto& f : Changed()) EXPECT_FALSE(fs::exists(Cache() / f.md5Name)) << f.fileName;
    ExpectCacheWhole();
  }
}

TEST_F(DemoRoadTest, ACachedScriptArchiveAlteredOnDiskIsNeverRunAndIsDownloadedAgain) {
  StartServers();
  PackDemo();
  RunResult first = RunApp();
  ASSERT_TRUE(first.code);
  ASSERT_EQ(*first.code, 0) << first.err;
  ExpectLoginExchanged();
  const e2e::PackedFile* lua = V2("Lua.txt");
  ASSERT_TRUE(lua && lua->version == 2);
  fs::path cached = Cache() / lua->md5Name;
  ASSERT_TRUE(fs::exists(cached));
  std::string bytes = Slurp(cached);
  bytes[bytes.size() - 1] ^= 0x01;
  e2e::Spit(cached, bytes);
  NewServerRequests();

  StartGameServer(gamePort);
  RunResult r = RunApp();
  ASSERT_TRUE(r.code) << r.err;
  EXPECT_EQ(*r.code, 0) << r.err;
  EXPECT_FALSE(e2e::LinesWith(r.err, "[E] ").empty()) << "the refused copy is logged as an error";
  ExpectScriptsRan(r);
  ExpectLoginExchanged();
  EXPECT_EQ(e2e::LinesWith(NewServerRequests(), "/ver/2/" + lua->md5Name).size(), 1u) << "downloaded again";
  EXPECT_EQ(Slurp(cached), Slurp(server / "ver/2" / lua->md5Name));
  ExpectCacheWhole();
}

}  // namespace
