// The screen's road through the version check against a loopback resource server with signed
// records: no update, a download with and without the question, the error, forced-update and
// refused-signature prompts, and a download with a wrong body.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "assets/Helps.h"
#include "assets/RecordSignature.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "tests/assets/loading/LoadingFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/RecordKeys.h"

namespace loadingtest {
namespace {

using com::orbix::proto::AppVersion;
using com::orbix::proto::ResouceVersion;
using testsupport::HttpServer;
using Files = std::vector<std::pair<std::string, std::string>>;  // file name, content

using testsupport::NewPrivateKey;

// Names a file by its content: "UI/a.tavno3d" becomes the MD5 of the body plus ".tavno3d", without
// the folder. A changed body therefore gets a new name, and a name without a dot gets no
// extension.
std::string Md5Name(const std::string& fileName, const std::string& content) {
  size_t dot = fileName.find_last_of('.');
  return Helps::GetBytesMD5(content.data(), content.size()) + (dot == std::string::npos ? "" : fileName.substr(dot));
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a content
// mismatch in the comparisons.
std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Every test starts as an installed version 1 with its local data read. A test then publishes a
// release, opens the screen and checks the prompt, the game start and the cache folder.
class LoadingRoadTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    SetUpLoading();
    engine::PlayerPrefs::DeleteAll();
    // A new key for each test: its public half is what the client verifies with, and unsigned
    // records are not allowed, so a release must be signed with `key` to be accepted.
    key = NewPrivateKey();
    RecordSignature::SetPublicKeyHex(RecordSignature::PublicKeyHexOf(key));
    RecordSignature::SetAllowUnsigned(false);
    GameVars::isHotUpdate = true;
    GameVars::isDebug = false;
    www = root / "www";
    fs::create_directories(www);
    // The server has to exist before App is called, because App puts the server's url into the
    // record.
    server = std::make_unique<HttpServer>(www.string());
    // Replaces the version.dat that the packer wrote to the same folder. That is possible only
    // now, after the loading bundle has been loaded with the packer's record.
    Package(App(1), 1, v1);
    StartUp();
  }
  void TearDown() override {
    // The logs are printed before the resets below, and only for a failed test.
    if (HasFailure())
      for (const auto& l : logs) std::fprintf(stderr, "  log: %s\n", l.text.c_str());
    RecordSignature::ResetForTest();
    // The client side ends first: the engine is reset and its idle connections are closed while
    // the server still exists, and only then is the server destroyed.
    engine::Application::Reset();
    engine::WebRequest::CloseIdleConnections();
    server.reset();
    LoadingTest::TearDown();
  }

  // The packaged record has the force key "k1". A release that keeps it is an ordinary update; one
  // with another key, such as "k2", asks for a reinstall.
  AppVersion App(int v, const std::string& forceKey = "k1") {
    AppVersion a;
    a.set_version(v);
    a.set_forceupdatekey(forceKey);
    a.set_remoteresurl(server->url());
    a.set_packageurl("https://get.example/app");
    return a;
  }

  // Every file gets the record's own version, and its size and MD5 name come from the content, so
  // the record always agrees with the bodies written beside it.
  static ResouceVersion Record(int v, const Files& files) {
    ResouceVersion r;
    r.set_version(v);
    for (const auto& [name, content] : files) {
      auto* e = r.add_versionfiles();
      e->set_filename(name);
      e->set_version(v);
      e->set_localversion(v);
      e->set_filemd5name(Md5Name(name, content));
      e->set_size(static_cast<int>(content.size()));
    }
    return r;
  }

  // Signs the bytes as they are on disk, so it must run after the file is written and again after
  // any change. The signature lands beside the file, for example version.dat.sig.
  void Sign(const fs::path& p, const std::string& withKey) {
    WriteFile(fs::path(p.string() + ".sig"), RecordSignature::Sign(ReadText(p), withKey));
  }

  // The installed package: bodies lie flat under their MD5 names next to the two records, and no
  // signatures are written, unlike in Publish.
  void Package(const AppVersion& app, int v, const Files& files) {
    fs::path pkg = appDir / "StreamingAssets";
    for (const auto& [name, content] : files) WriteFile(pkg / Md5Name(name, content), content);
    WriteFile(pkg / "version.dat", engine::proto::Encode(Record(v, files)));
    WriteFile(pkg / "appVersion.dat", engine::proto::Encode(app));
  }

  // The server's release: its files, records and signatures (the app record signed with appKey).
  void Publish(const AppVersion& app, int v, const Files& files, const std::string& appKey = {}) {
    // Version 2 lands in ver/2/ with its bodies, version.dat and signature, while appVersion.dat
    // lies at the top and is overwritten by each release.
    ResouceVersion r = Record(v, files);
    for (const auto& [name, content] : files) WriteFile(www / "ver" / std::to_string(v) / Md5Name(name, content), content);
    fs::path rec = www / "ver" / std::to_string(v) / "version.dat";
    WriteFile(rec, engine::proto::Encode(r));
    Sign(rec, key);
    WriteFile(www / "appVersion.dat", engine::proto::Encode(app));
    // Only the app record can get a foreign key; the version record above is signed with the
    // accepted one in any case. An empty appKey means the accepted key.
    Sign(www / "appVersion.dat", appKey.empty() ? key : appKey);
  }

  // Runs the coroutine that reads the local version data to its end, so that it is there before a
  // test opens the screen.
  void StartUp() {
    engine::TaskHandle h = help->StartCoroutine(help->InitLocalVersionData());
    ASSERT_TRUE(RunUntil([&] { return !h.isRunning(); }));
  }

  // Opens the screen and runs frames until the game starts or a prompt opens.
  void OpenScreen() {
    // The release or the server fault must be set up before this call. The wait ends on either
    // outcome, so a test still has to check which of the two it got.
    Send(NoticeConst::OPEN_LOADING_PANEL);
    ASSERT_TRUE(RealRunUntil([&] { return enterGameCount > 0 || LoadingObserver::CurrentPrompt().has_value(); }));
  }

  // Frames until pred, bounded in real time (the server answers on its own thread).
  bool RealRunUntil(const std::function<bool()>& pred) {
    // Frames can run much faster than the server thread answers, so a frame limit as in RunUntil
    // could run out too early. The steady clock keeps the 30 seconds independent of changes to the
    // system time.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      engine::Application::RunFrame();
    }
    return pred();
  }

  // The cache is flat: a downloaded file is looked up by its MD5 name alone, so the old and new
  // bodies of one file have different paths.
  fs::path Cached(const std::string& name, const std::string& content) const {
    return fs::path(GameVars::localCacheAssetPath) / Md5Name(name, content);
  }

  std::string key;
  fs::path www;
  std::unique_ptr<HttpServer> server;
  const Files v1{{"Lua.txt", "lua v1"}, {"UI/a.tavno3d", "bundle a v1"}};
  // Both bodies differ from v1, so both files have to be downloaded: 14 + 12 = 26 bytes.
  const Files v2{{"Lua.txt", "lua v2 changed"}, {"UI/a.tavno3d", "bundle a v2!"}};
};

TEST_F(LoadingRoadTest, EqualVersionsStartTheGameWithoutAQuestion) {
  Publish(App(1), 1, v1);
  OpenScreen();
  EXPECT_EQ(enterGameCount, 1);
  EXPECT_FALSE(LoadingObserver::CurrentPrompt().has_value());
  // The state does not tell whether anything has to be downloaded: it is NEED_UPDATE here too. The
  // total size of 0 and the logged "false" show that there was nothing to do.
  EXPECT_EQ(help->resRemoteState, UpdateAssetState::NEED_UPDATE);
  EXPECT_EQ(help->totleSize, 0);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "needUpdate : false"), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(LoadingRoadTest, OnALanTheUpdateDownloadsWithoutAskingAndStartsTheGame) {
  Publish(App(2), 2, v2);
  OpenScreen();
  // OpenScreen also returns on a prompt, so this makes sure that the game start was what ended it.
  ASSERT_TRUE(RealRunUntil([&] { return enterGameCount > 0; }));
  EXPECT_EQ(CountLogs(engine::LogType::Log, "needUpdate : true"), 1);
  EXPECT_FALSE(LoadingObserver::CurrentPrompt().has_value());
  for (const auto& [name, content] : v2) EXPECT_EQ(ReadText(Cached(name, content)), content) << name;
  LoadingObserver::Screen s = LoadingObserver::CurrentScreen();
  EXPECT_EQ(s.stateText, "init res");
  EXPECT_EQ(s.downloadLabel, "");
  EXPECT_FLOAT_EQ(s.progress, 1.0f);
  EXPECT_EQ(enterGameCount, 1);
}

TEST_F(LoadingRoadTest, OverMobileTheQuestionCarriesTheSizeAndOkDownloads) {
  // Must come before the screen opens; the set-up left the network on a LAN, where no question is
  // asked.
  engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  Publish(App(2), 2, v2);
  OpenScreen();
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  int64_t total = 0;
  for (const auto& f : v2) total += static_cast<int64_t>(f.second.size());
  // The expected total is added up from the bodies, 26 bytes, and formatted by the screen's own
  // function, so the test checks the sum and the text rather than the format.
  EXPECT_EQ(prompt->text, "download " + LoadingUI::updateAssetSize(total) + "?");
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::DOUBLE_BTN));
  EXPECT_EQ(enterGameCount, 0);
  for (const auto& [name, content] : v2) EXPECT_FALSE(fs::exists(Cached(name, content))) << "nothing before the answer";

  ASSERT_TRUE(LoadingObserver::ClickSure());
  // No frame has run since the click, so the text must have changed within the click itself.
  EXPECT_EQ(LoadingObserver::CurrentScreen().stateText, "updating");
  ASSERT_TRUE(RealRunUntil([&] { return enterGameCount > 0; }));
  for (const auto& [name, content] : v2) EXPECT_TRUE(fs::exists(Cached(name, content))) << name;
}

TEST_F(LoadingRoadTest, AnUnreachableServerGivesTheErrorPromptWhoseOkQuits) {
  // The server runs but answers every request without a fault of its own with "not found"; nothing
  // is published in this test.
  server->SetDefaultFault(HttpServer::Fault::NotFound);
  OpenScreen();
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::SINGLE_BTN));
  EXPECT_EQ(prompt->text, "cannot reach the server");
  EXPECT_EQ(enterGameCount, 0);
  ASSERT_TRUE(LoadingObserver::ClickSure());
  EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(LoadingRoadTest, ARecordSignedWithAnotherKeyIsRefusedWithTheErrorPrompt) {
  // Only the app record is signed with the other key. Apart from that the release is the one that
  // downloads on a LAN, so the refusal comes from the signature.
  Publish(App(2), 2, v2, NewPrivateKey());
  OpenScreen();
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::SINGLE_BTN));
  EXPECT_EQ(enterGameCount, 0);
  for (const auto& [name, content] : v2) EXPECT_FALSE(fs::exists(Cached(name, content)));
}

TEST_F(LoadingRoadTest, AForcedUpdateShowsTheReinstallPromptAndOpensTheVerifiedPage) {
  GameVars::isUseSdkLogin = true;
  // Two things differ from the packaged record: the key "k2" forces the reinstall, and the page is
  // /new instead of /app, so the opened address shows which record it came from.
  AppVersion app = App(2, "k2");
  app.set_packageurl("https://get.example/new?from=server");
  Publish(app, 2, v2);
  OpenScreen();
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::FORCE_UPDATE));
  EXPECT_EQ(prompt->text, "please reinstall");
  ASSERT_TRUE(LoadingObserver::ClickSure());
  ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
  EXPECT_EQ(engine::Application::openedURLs()[0], "https://get.example/new?from=server&mainChannel=gm&subChannel=");
  EXPECT_FALSE(engine::Application::isQuitting());
  for (const auto& [name, content] : v2) EXPECT_FALSE(fs::exists(Cached(name, content))) << "a forced update downloads nothing";
}

TEST_F(LoadingRoadTest, AFileWithAWrongBodyEndsInTheDownloadErrorPromptAndIsNeverInstalled) {
  Publish(App(2), 2, v2);
  // Only the bundle gets a wrong body; Lua.txt is served as published. The record still holds the
  // right MD5, so the downloaded bytes do not match it.
  const auto& [name, content] = v2[1];
  server->SetFault("/ver/2/" + Md5Name(name, content), HttpServer::Fault::WrongBody);
  OpenScreen();
  ASSERT_TRUE(RealRunUntil([&] { return LoadingObserver::CurrentPrompt().has_value(); }));
  auto prompt = LoadingObserver::CurrentPrompt();
  ASSERT_TRUE(prompt.has_value());
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::SINGLE_BTN));
  EXPECT_EQ(prompt->text, "cannot reach the server");
  EXPECT_EQ(enterGameCount, 0);
  EXPECT_FALSE(fs::exists(Cached(name, content)));
}

TEST_F(LoadingRoadTest, AFullDiskAtTheVersionRecordEndsInTheDownloadErrorPromptBeforeAnyFile) {
  Publish(App(2), 2, v2);
  // The record's temporary file is the full device: its write fails with ENOSPC.
  const fs::path tmp = fs::path(GameVars::localCacheAssetPath) / "version.dat.tmp";
  // The link must be in place before the screen opens. /dev/full is a Linux device that can be
  // opened but fails each write, so the test needs no disk that is really full.
  fs::create_symlink("/dev/full", tmp);
  OpenScreen();
  ASSERT_TRUE(RealRunUntil([&] { return LoadingObserver::CurrentPrompt().has_value(); }));
  auto prompt = LoadingObserver::CurrentPrompt();
  EXPECT_EQ(prompt->tipType, static_cast<int>(LoadingTipType::SINGLE_BTN));
  EXPECT_EQ(prompt->text, "cannot reach the server");
  EXPECT_EQ(enterGameCount, 0);
  EXPECT_EQ(CountLogs(engine::LogType::Error, "No space left on device"), 2) << "the write, then the update";
  EXPECT_EQ(CountLogs(engine::LogType::Error, "update failed, the version record cannot be written : "), 1);
  for (const auto& [name, content] : v2) {
    EXPECT_FALSE(fs::exists(Cached(name, content))) << name;
    // The request count is checked as well as the cache, since a file that was fetched and then
    // thrown away would leave no trace on disk.
    EXPECT_EQ(server->RequestCount("/ver/2/" + Md5Name(name, content)), 0) << "nothing fetched for a record that cannot be kept";
  }
  ASSERT_TRUE(LoadingObserver::ClickSure());
  EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
}  // namespace loadingtest
