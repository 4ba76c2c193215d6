/*
 * Checks the command behind START_UP, first alone and then at the end of a real load. Two tests
 * register it on the facade without an entry component and send the notice twice; a C++ callback
 * or a Lua function takes the scripts' place and counts what arrives. The third loads a scene with
 * the MainApp component and follows the start until the scripts get the notice. In all of them
 * START_UP must reach the scripts exactly once.
 */
#include "core/startup/StartUpCommand.h"

#include "core/module/GameDataManagerProxy.h"
#include "core/startup/GameStartLoader.h"
#include "core/startup/MainApp.h"
#include "core/window/MainView.h"
#include "core/window/SysTipModuleProxy.h"
#include "engine/mvc/Mediator.h"
#include "tests/core/startup/StartupFixture.h"

namespace {

// The command prepares the proxies, the atlas data and the folder rules, and passes the notice on
// to the scripts.
TEST_F(StartupTest, StartUpRunsOnceAndReachesTheScriptsOnceWithTheFolderRulesInPlace) {
  InitWithoutEntry();
  bool rulesBeforeScripts = false;
  // The rules are looked up inside the callback, at the moment the notice arrives. Checking them
  // after the send would not show whether they were there in time for the scripts.
  LuaFacade::callback = [&](const std::string& name, const std::any&, const std::string&) {
    scriptNotices.push_back(name);
    rulesBeforeScripts = LoadUtil::AssetBundleLoader::dicKeepBundle.count("map") &&
                         LoadUtil::AssetBundleLoader::dicKeepBundle.count("map/texture") &&
                         LoadUtil::AssetBundleLoader::dicAutoDecode.count("effect");
  };
  AppFacade* facade = AppFacade::instance();
  facade->RegisterCommand<StartUpCommand>(NoticeConst::START_UP);
  facade->SendNotification(NoticeConst::START_UP);
  EXPECT_EQ(scriptNotices, std::vector<std::string>{"START_UP"});
  EXPECT_TRUE(rulesBeforeScripts);
  // The command is no longer registered after its run, so the second send below finds nothing to
  // execute.
  EXPECT_FALSE(facade->HasCommand(NoticeConst::START_UP));
  EXPECT_TRUE(facade->HasProxy(SysTipModuleProxy::Name));
  EXPECT_TRUE(facade->HasProxy(GameDataManagerProxy::ProxyName));
  EXPECT_TRUE(UIAtlasHelp::isLoaded());
  EXPECT_EQ(CountLogs(engine::LogType::Log, "StartUpCommand Execute"), 1);

  // A second "START_UP" through the facade runs nothing and forwards nothing.
  facade->SendNotification(NoticeConst::START_UP);
  EXPECT_EQ(scriptNotices, std::vector<std::string>{"START_UP"});
  EXPECT_EQ(CountLogs(engine::LogType::Log, "StartUpCommand Execute"), 1);
}

TEST_F(StartupTest, ScriptsReceiveStartUpThroughTheirNotificationCallback) {
  InitWithoutEntry();
  // With the C++ callback cleared, the notice goes to the Lua function set below.
  LuaFacade::callback = nullptr;
  engine::lua::State lua;
  lua.DoString(R"(
    received = {}
    function onNotice(name, body, kind) received[#received + 1] = name end
  )");
  LuaFacade::fnNotification = lua.GetFunction("onNotice");
  AppFacade::instance()->RegisterCommand<StartUpCommand>(NoticeConst::START_UP);
  // Sent twice on purpose; the script's list must still hold a single entry.
  AppFacade::instance()->SendNotification(NoticeConst::START_UP);
  AppFacade::instance()->SendNotification(NoticeConst::START_UP);
  lua.DoString("count = #received; first = received[1]");
  lua_getglobal(lua.L(), "count");
  EXPECT_EQ(lua_tointeger(lua.L(), -1), 1);
  lua_getglobal(lua.L(), "first");
  EXPECT_STREQ(lua_tostring(lua.L(), -1), "START_UP");
  // Removes both globals pushed above, which stay on the stack while they are checked.
  lua_pop(lua.L(), 2);
  // The facade's function is static while the Lua state is a local, so it has to be released
  // before the state goes out of scope.
  LuaFacade::fnNotification.Dispose();
}

// Starts through MainApp, which goes to the load without a loading screen or a request to a
// server.
TEST_F(StartupTest, SecondEntryStartsTheLoadWithoutARequestAndSendsStartUpOnce) {
  StartBundles();
  Pack("--package", appDir / "StreamingAssets", 1);
  // This road reads no records: the table holds the package's, as a build without hot update.
  GameVersion::isHotUpdate = false;
  GameVersion::isSplitAsset = false;
  // The version table is filled by hand from the package's own record before the scene loads,
  // since nothing on this path reads it.
  AssetVersion::instance()->Init(std::make_shared<com::orbix::proto::ResouceVersion>(Record(appDir / "StreamingAssets/version.dat")),
                                 nullptr);
  // Must come before the scene load, or the first reports would be lost.
  Record();
  LoadFirstScene({UiRootNode(), MainCameraNode(), {{"name", "Entry"}, {"components", {{{"type", "MainApp"}}}}}});
  ASSERT_TRUE(RunUntil([&] { return !scriptNotices.empty(); }));
  engine::Application::RunFrames(3);
  EXPECT_EQ(scriptNotices, std::vector<std::string>{"START_UP"});
  EXPECT_EQ(startUps, 1);
  EXPECT_NE(MainView::ins, nullptr);
  EXPECT_TRUE(GameVars::isInit);
  EXPECT_TRUE(GameVars::isDebug);  // this entry leaves the flag as it is
  EXPECT_FALSE(AppFacade::instance()->HasMediator(engine::mvc::Mediator::NAME));  // no loading screen
  engine::GameObject* entry = engine::GameObject::Find("Entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetComponents<LuaMain>().size(), 1u);
  // The loader is gone from the entry once the start is over, while the Lua host stays.
  EXPECT_TRUE(entry->GetComponents<GameStartLoader>().empty());
  // Unlike a start through the other entry, there is no "start_game" here, and the error step is
  // part of the expected list. The start still completes, with progress reaching 1.
  EXPECT_EQ(dots, (std::vector<std::string>{"start_update_main_asset", "start_update_main_asset_error",
                                            "start_update_main_asset_end", "start_init_lua"}));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

}  // namespace
