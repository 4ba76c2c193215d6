// One whole start from the entry component to "START_UP" against a loopback resource server:
// the sample game's loading-screen bundles, signed records, the real check and update.
#include <algorithm>
#include <set>

#include "assets/loading/LoadingObserver.h"
#include "core/startup/LMainApp.h"
#include "engine/runtime/PlayerPrefs.h"
#include "tests/core/startup/StartupFixture.h"
#include "tests/support/HttpServer.h"

namespace {

// The steps the start-up sequence, the pre-load, the start-up load and the Lua host report.
const std::set<std::string> kOwnSteps = {"start_game",
                                         "start_loading_main_assets",
                                         "start_loading_main_assets_version_end",
                                         "start_loading_main_assets_bundle",
                                         "start_loading_main_assets_bundle_end",
                                         "start_update_main_asset",
                                         "start_update_main_asset_error",
                                         "start_update_main_asset_end",
                                         "start_init_lua"};

// "start_game" stands here twice because it is reported again while the bundles load. The error
// step is among the filtered names but not in this list, so a start that reports it fails the
// comparison.
const std::vector<std::string> kOwnOrder = {"start_game",
                                            "start_loading_main_assets",
                                            "start_loading_main_assets_version_end",
                                            "start_loading_main_assets_bundle",
                                            "start_game",
                                            "start_loading_main_assets_bundle_end",
                                            "start_update_main_asset",
                                            "start_update_main_asset_end",
                                            "start_init_lua"};

// The twelve exact values that close a successful start, following the start-up load that ends at
// 0.6.
const std::vector<float> kLuaAndFinal = {0.65f, 0.67f, 0.8f, 0.82f, 0.85f, 0.87f, 0.9f, 0.95f, 0.96f, 0.97f, 0.98f, 1.0f};

// Packs the sample content into a package and a server folder, runs a real start against them and
// reads back the recorded steps, progress values and notices.
class StartRoadTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    CopyTree(std::filesystem::path(CLIENT_SOURCE_DIR) / "examples/demo/content/v1/assets", src);
    // The folder has to exist before the server is created with it as its root.
    std::filesystem::create_directories(root / "server");
    server = std::make_unique<testsupport::HttpServer>((root / "server").string());
    // Full logging (the pre-update switch of a hot-update build), so every step report is seen.
    engine::PlayerPrefs::SetInt("IsPreUpdate", 1);
  }
  // The base fixture is taken down first, so the server is still there while the client side ends.
  void TearDown() override {
    StartupTest::TearDown();
    server.reset();
  }

  std::filesystem::path package() const { return appDir / "StreamingAssets"; }
  std::string Signed() const {
    return "--res-url " + server->url() + " --sign '" + std::string(CLIENT_BINARY_DIR) + "/record-dev-key.pem'";
  }
  // Version 1 in the package; the server publishes `serverVersion` (the pre-update switch names
  // the server's app record "appPreVersion.dat").
  void Publish(int serverVersion) {
    // The package is packed before the sources change. For a server version above 1, the bundle
    // and the script are then replaced, and only the server's pack contains the new content; for
    // version 1 both packs come from the same sources.
    packageNames = Pack("--package", package(), 1, Signed());
    if (serverVersion > 1) {
      Bundle("UI/ModuleUI/GuideModule.bundle.tavno3d", "v2 guide");
      Script("Main.lua", std::string(kMainLua) + "\nVersion = 2\n");
    }
    serverNames = Pack("--server", root / "server", serverVersion, Signed() + " --app-record appPreVersion.dat");
  }

  // Recording begins before the scene loads, because the first steps are reported during the load
  // itself.
  LMainApp* Start() {
    Record();
    LoadFirstScene({UiRootNode(), MainCameraNode(), AppNode()});
    return LMainApp::Instatce.get();
  }

  // The notice alone is not enough: the last progress value must be 1 as well. The check for an
  // empty list protects the access to its last element.
  bool RunToStartUp() {
    return assetRunUntil([&] { return startUps >= 1 && !progress.empty() && progress.back() == 1.0f; });
  }
  // Frames on the virtual clock while the loopback server answers on its own threads.
  bool assetRunUntil(const std::function<bool()>& pred) {
    // A limit of 30 seconds of real time. The condition is tested before each frame and once more
    // after the limit, so a result that arrives with the last frame still counts.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      engine::Application::RunFrame();
    }
    return pred();
  }

  // Leaves out the loading screen's steps and keeps order and repeats, so the result can be
  // compared with kOwnOrder as a whole.
  std::vector<std::string> OwnSteps() const {
    std::vector<std::string> own;
    for (const auto& d : dots)
      if (kOwnSteps.count(d)) own.push_back(d);
    return own;
  }
  // Gives the first position of a step. One that was never reported gives the size of the list,
  // which places it after all reported ones.
  size_t IndexOf(const std::string& step) const {
    return static_cast<size_t>(std::find(dots.begin(), dots.end(), step) - dots.begin());
  }
  // Works only once the Lua host exists. A global that was never set reads as 0, and the value is
  // popped so that the stack stays balanced.
  int ScriptGlobal(const char* name) const {
    lua_State* L = LuaMain::instance->luaState->L();
    lua_getglobal(L, name);
    int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
  }
  std::string Logs() const {
    std::string all;
    for (const auto& e : logs) all += e.text + "\n";
    return all;
  }

  // Checks one start's progress: the screen's 0, the start-up load scaled to 0.6, then the Lua
  // start and the final steps exactly.
  void ExpectProgressOfOneStart() {
    // At least 14 values: the twelve closing ones, the leading 0 and the final 0.6 of the load.
    // With exactly 14, `lua` below is 2, index 0 holds 0 and index 1 holds 0.6.
    ASSERT_GE(progress.size(), 14u);
    EXPECT_EQ(progress.front(), 0.0f);
    size_t lua = progress.size() - kLuaAndFinal.size();
    EXPECT_EQ(std::vector<float>(progress.begin() + static_cast<long>(lua), progress.end()), kLuaAndFinal);
    // Values of the load may repeat but never fall, and they stay at or below 0.6 apart from a
    // small rounding margin.
    for (size_t i = 1; i < lua; ++i) {
      EXPECT_LE(progress[i], 0.6f + 1e-6f) << i;
      EXPECT_GE(progress[i], progress[i - 1]) << i;
    }
    EXPECT_FLOAT_EQ(progress[lua - 1], 0.6f);
  }

  std::unique_ptr<testsupport::HttpServer> server;
  // Maps a source name such as "Lua.txt" to the name of its packed file, which is how the tests
  // find the archive on disk.
  std::map<std::string, std::string> packageNames, serverNames;
};

// Package and server both hold version 1, so there is nothing to download.
TEST_F(StartRoadTest, WithoutAnUpdateProgressAndStepReportsComeInTheirOrder) {
  Publish(1);
  Start();
  ASSERT_TRUE(RunToStartUp()) << Logs();
  // Extra frames after the finish, so that a second notice or a second opening of the panel would
  // be counted.
  engine::Application::RunFrames(3);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(startUps, 1);
  EXPECT_EQ(Count(scriptNotices, "START_UP"), 1);
  ExpectProgressOfOneStart();
  EXPECT_EQ(OwnSteps(), kOwnOrder);
  // The loading screen's steps lie between the pre-load and the start-up load.
  EXPECT_LT(IndexOf("start_loading_main_assets_bundle_end"), IndexOf("show_loading_window"));
  EXPECT_LT(IndexOf("check_update_assets"), IndexOf("start_update_main_asset"));
  EXPECT_EQ(ScriptGlobal("Started"), 1);
  // No version is set by the unchanged main script, so the global reads 0; only the updated script
  // sets it to 2.
  EXPECT_EQ(ScriptGlobal("Version"), 0);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0) << Logs();
}

// The server holds version 2 with a changed bundle and main script, yet the filtered steps come in
// the same order as without an update. The download shows only in the loading screen's own steps.
TEST_F(StartRoadTest, WithAnUpdateTheNewFilesAreLoadedAndTheOrderHolds) {
  Publish(2);
  Start();
  ASSERT_TRUE(RunToStartUp()) << Logs();
  engine::Application::RunFrames(3);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Count(scriptNotices, "START_UP"), 1);
  ExpectProgressOfOneStart();
  EXPECT_EQ(OwnSteps(), kOwnOrder);
  EXPECT_LT(IndexOf("start_loading_main_assets_bundle_end"), IndexOf("start_update_assets"));
  EXPECT_LT(IndexOf("start_update_assets"), IndexOf("start_update_main_asset"));
  // The downloaded scripts ran; the unchanged pre-loaded bundles were not loaded again.
  EXPECT_EQ(ScriptGlobal("Version"), 2);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "remove2UI/Common.tavno3d"), 1);
  // The downloaded archive lies in the cache under its packed name, taken from the server's table.
  EXPECT_TRUE(std::filesystem::exists(GameVars::localCacheAssetPath + serverNames["Lua.txt"]));
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0) << Logs();
}

// Cuts the script archive to half its size so that the load fails, then restores it and confirms
// the prompt. The retry has to go through the check again and finish with one START_UP.
TEST_F(StartRoadTest, ADamagedArchiveOffersARetryWhoseOkRunsTheCheckAndTheLoadAgain) {
  Publish(1);
  std::filesystem::path archive = package() / packageNames["Lua.txt"];
  std::string good = Read(archive);
  Write(archive, good.substr(0, good.size() / 2));
  Start();
  ASSERT_TRUE(assetRunUntil([] { return LoadingObserver::CurrentPrompt().has_value(); })) << Logs();
  std::optional<LoadingObserver::Prompt> prompt = LoadingObserver::CurrentPrompt();
  EXPECT_EQ(prompt->tipType, 1);  // DOUBLE_BTN
  EXPECT_EQ(prompt->text, LocalGameConfig::GetValue("loadingErrorDownload").value_or(""));
  EXPECT_EQ(prompt->buttons.size(), 2u);
  EXPECT_GE(CountLogs(engine::LogType::Error, "Lua.txt is damaged"), 1);
  EXPECT_EQ(startUps, 0);
  // Taken before the click, so that the comparison below measures only what the retry adds.
  int checks = Count(dots, "check_update_assets");

  Write(archive, good);  // mended, as a download would
  ASSERT_TRUE(LoadingObserver::ClickSure());
  ASSERT_TRUE(RunToStartUp()) << Logs();
  engine::Application::RunFrames(3);
  EXPECT_EQ(Count(dots, "check_update_assets"), checks + 1);  // the check ran again
  EXPECT_EQ(startUps, 1);
  EXPECT_EQ(Count(scriptNotices, "START_UP"), 1);
  engine::GameObject* app = engine::GameObject::Find("App");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->GetComponents<LuaMain>().size(), 1u);  // the failed host is gone
  EXPECT_EQ(ScriptGlobal("Started"), 1);
  EXPECT_FALSE(engine::Application::isQuitting());
}

// The same damage, but the prompt is answered with Cancel: the application quits and no START_UP
// is sent.
TEST_F(StartRoadTest, ADamagedArchiveRetryPromptsCancelQuits) {
  Publish(1);
  std::filesystem::path archive = package() / packageNames["Lua.txt"];
  std::string good = Read(archive);
  Write(archive, good.substr(0, good.size() / 2));
  Start();
  ASSERT_TRUE(assetRunUntil([] { return LoadingObserver::CurrentPrompt().has_value(); })) << Logs();
  ASSERT_TRUE(LoadingObserver::Click(LoadingObserver::Button::Cancel));
  engine::Application::RunFrames(2);
  EXPECT_TRUE(engine::Application::isQuitting());
  EXPECT_EQ(startUps, 0);
}

}  // namespace
