/*
 * Loads a small scene holding the app entry component and checks what its start leaves behind:
 * global flags, facade registrations, step reports, the loading panel notice and the objects it
 * creates or destroys. Start() builds the scene and hands back the entry. What happens while the
 * scene loads is checked straight after it, and what belongs to later frames is reached by
 * stepping the engine by hand. Much of the state is static, so tests set versions, preferences and
 * platform before the scene loads, and those that start several times reset the engine and
 * GameVars before each round.
 */
#include "core/startup/LMainApp.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/core/CoreTestFixture.h"
#include "tests/core/SceneFixture.h"
#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "core/module/ModuleWorkMediator.h"
#include "core/startup/GameStartLoader.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"
#include "core/base/NoticeConst.h"
#include "engine/mvc/Mediator.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/PhoneSdk.h"
#include "platform/ThinkDataManager.h"
#include "platform/bridge/AndroidBrige.h"
#include <httplib.h>

#include "tests/support/HttpServer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UITweener.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/PrintDotManager.h"
#include "platform/bridge/BridgeControl.h"
#include "sound/SoundManager.h"

namespace {

// Counts the OPEN_LOADING_PANEL notices that reach the facade's observers. The facade shares
// ownership of the mediator, but the count is borrowed from a local of the test, so no such notice
// may be sent once the test body has returned.
class Counter : public engine::mvc::Mediator {
 public:
  Counter(std::string name, int* count) : Mediator(std::move(name)), count_(count) {}
  std::vector<std::string> ListNotificationInterests() const override { return {NoticeConst::OPEN_LOADING_PANEL}; }
  void HandleNotification(const engine::mvc::INotification&) override { ++*count_; }

 private:
  int* count_;
};

class LMainAppTest : public CoreTest {
 protected:
  // The entry object goes in last, after the UI root, the camera and whatever the test adds, and
  // `fields` become its serialized fields. The returned pointer owns nothing and dies with the
  // scene's object; it is null if no entry was created.
  LMainApp* Start(nlohmann::json fields = nlohmann::json::object(), nlohmann::json extra = nlohmann::json::array()) {
    nlohmann::json objects = {UiRootNode(), MainCameraNode()};
    for (auto& o : extra) objects.push_back(o);
    objects.push_back(AppNode(std::move(fields)));
    LoadFirstScene(objects);
    return LMainApp::Instatce.get();
  }
};

// No frame is run here, so everything checked has to be in place when the scene load returns.
TEST_F(LMainAppTest, CreationSetsGlobalStateAndWiresTheFacade) {
  LMainApp* app = Start();
  ASSERT_NE(app, nullptr);
  EXPECT_FALSE(app->startStopped());
  EXPECT_FALSE(GameVars::isDebug);
  EXPECT_TRUE(GameVars::isInit);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_TRUE(app->gameObject()->dontDestroyOnLoad());
  EXPECT_NE(SoundManager::ins(), nullptr);
  // Exactly one component shows that the sound manager is not added a second time to its root
  // object.
  EXPECT_EQ(engine::GameObject::Find("SoundRoot", true)->GetComponents<SoundManager>().size(), 1u);
  AppFacade* facade = AppFacade::instance();
  EXPECT_TRUE(facade->HasCommand(NoticeConst::START_UP));
  EXPECT_TRUE(facade->HasMediator(ModuleWorkMediator::name));
  EXPECT_TRUE(facade->HasMediator(engine::mvc::Mediator::NAME));  // the loading mediator
  // One observer per notice means that a single send is handled once; a double registration would
  // show up as 2.
  EXPECT_EQ(facade->ObserverCount(NoticeConst::HANDLE_MODULE), 1u);
  EXPECT_EQ(facade->ObserverCount(NoticeConst::OPEN_LOADING_PANEL), 1u);
  EXPECT_FALSE(GameDataManager::Inst()->playerBaseData.isLoginIn);
  EXPECT_FALSE(engine::TextLayout::isIgnoreMarkTheEndOfWord);
}

// The language code is looked up from languageArea at each call, so writing the field after the
// start changes the answer. The start with area 6 also stores "vn_vn", which is what the value 42
// falls back to.
TEST_F(LMainAppTest, LanguageCodes) {
  LMainApp* app = Start({{"languageArea", 6}});
  EXPECT_EQ(app->languageType(), "vn_vn");
  EXPECT_EQ(app->_languageType, "vn_vn");
  app->languageArea = static_cast<LanguageType>(42);
  EXPECT_EQ(app->languageType(), "vn_vn");  // outside the table: the stored code
  app->languageArea = LanguageType::tw_tw;
  EXPECT_EQ(app->languageType(), "tw_tw");
}

// The static access point is empty before the start, points to the entry while it lives and is
// empty again afterwards. LanguageCode() can be called in all three states: area 1 gives "kr_kr",
// and with no entry installed it answers "cn_cn".
TEST_F(LMainAppTest, TheLayersBelowReachTheEntryOnlyWhileItLives) {
  EXPECT_EQ(IAppEntry::Installed(), nullptr);
  LMainApp* app = Start({{"languageArea", 1}});
  ASSERT_EQ(IAppEntry::Installed(), static_cast<IAppEntry*>(app));
  EXPECT_EQ(IAppEntry::LanguageCode(), "kr_kr");
  IAppEntry::Installed()->enterGame();
  // enterGame() adds the loader to the entry's own object at once, with no frame in between.
  EXPECT_NE(app->gameObject()->GetComponent<GameStartLoader>(), nullptr);
  engine::Destroy(app->gameObject());
  // The frame lets the destruction go through before the access point is checked again.
  engine::Application::RunFrame();
  EXPECT_EQ(IAppEntry::Installed(), nullptr);
  EXPECT_EQ(IAppEntry::LanguageCode(), "cn_cn");
}

// Area 4 turns the flag on; a start with the default fields leaves it off, as the creation test
// checks.
TEST_F(LMainAppTest, EnglishAreaWrapsAtAnyCharacter) {
  Start({{"languageArea", 4}});
  EXPECT_TRUE(engine::TextLayout::isIgnoreMarkTheEndOfWord);
}

// Full logging needs both a hot-update build and the preference set to 1. The third case has the
// preference at 1 without hot update and still ends with errors only.
TEST_F(LMainAppTest, LogFilterFollowsThePreUpdateSwitch) {
  struct Case {
    bool hotUpdate;
    int preUpdatePref;
    engine::LogType filter;
  } cases[] = {{true, 1, engine::LogType::Log},
               {true, 0, engine::LogType::Error},
               {false, 1, engine::LogType::Error}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preUpdatePref);
    // Each round starts from clean engine and game state; the data path is set again because the
    // reset comes first.
    engine::Application::Reset();
    engine::Application::SetPersistentDataPath(dataDir.string());
    GameVars::ResetForTest();
    // Put back to Log before each start, so that an Error filter afterwards can only come from the
    // start itself and not from the round before.
    engine::Debug::SetFilterLogType(engine::LogType::Log);
    GameVersion::isHotUpdate = c.hotUpdate;
    GameVersion::isSplitAsset = c.hotUpdate;
    engine::PlayerPrefs::SetInt("IsPreUpdate", c.preUpdatePref);
    Start();
    EXPECT_EQ(engine::Debug::filterLogType(), c.filter);
  }
  // Errors-only lets errors and exceptions through, nothing else.
  logs.clear();
  // These four calls rely on the last case having left the filter at Error. Of the four, two
  // arrive; the assert on the size guards the indexing below it.
  engine::Debug::Log("info");
  engine::Debug::LogWarning("warning");
  engine::Debug::LogError("error");
  engine::Debug::LogException("exception");
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].text, "error");
  EXPECT_EQ(logs[1].text, "exception");
}

// A start that finds no UI root still creates the entry component but marks it stopped, and the
// facade gets no START_UP command.
TEST_F(LMainAppTest, MissingUiRootStopsTheStartWithAClearError) {
  LoadFirstScene({MainCameraNode(), AppNode()});
  ASSERT_TRUE(LMainApp::Instatce);
  EXPECT_TRUE(LMainApp::Instatce->startStopped());
  EXPECT_EQ(CountLogs(engine::LogType::Error, "\"UI Root\""), 2);
  EXPECT_FALSE(AppFacade::instance()->HasCommand(NoticeConst::START_UP));
  // The stop has to hold for the later frames too. In a normal start without a mask the first
  // frame sets isMaskFinish, so a false value here shows that this step was not run either.
  engine::Application::RunFrames(2);
  EXPECT_FALSE(LMainApp::Instatce->isMaskFinish);
  EXPECT_TRUE(PrintDotManager::ins()->m_dotHistory.empty());
}

// With a bridge wired in through its scene reference, the load alone initialises the bridge and
// then records START_GAME; no frame is run before the checks.
TEST_F(LMainAppTest, BridgeWaitThenStartGameIsReported) {
  nlohmann::json bridge = {{"name", "Bridge"}, {"id", "bridge"},
                           {"components", {{{"type", "PluginsBridge.BridgeControl"}}}}};
  LMainApp* app = Start({{"bridgeControl", {{"$ref", "bridge"}}}}, {bridge});
  ASSERT_TRUE(app->bridgeControl);
  EXPECT_TRUE(app->bridgeControl->isInit);
  EXPECT_EQ(PrintDotManager::ins()->m_dotHistory.count(EnumPrintDotType::START_GAME), 1u);
}

// On the phone with SDK login the start-up task posts START_GAME once to the SDK's report URL,
// although the step is reached twice.
TEST_F(LMainAppTest, OnThePhoneWithSdkLoginStartGameIsPostedOnce) {
  using engine::sdk::PhoneSdk;
  using PluginsBridge::AndroidBrige;
  // The handler runs on the server's threads while the test reads from its own, so each access to
  // `bodies` takes this lock.
  std::mutex mu;
  std::vector<std::string> bodies;
  // Declared after the mutex and the list its handler uses, so it is destroyed before them.
  testsupport::HttpServer server;
  server.SetHandler("/sdk/dot", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> l(mu);
    bodies.push_back(req.body);
    res.set_content("ok", "text/plain");
  });
  // Platform and login switch must be set before the scene loads, because the entry acts on them
  // during its start.
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  GameVersion::isUseSdkLogin = true;
  PhoneSdk::Reset();
  engine::sdk::Analytics::Reset();
  ThinkDataManager::ResetForTest();
  // From here on the phone side is simulated: an activity, the helper class and fixed answers to
  // the calls the start makes on it.
  PhoneSdk::SetCurrentActivity(true);
  PhoneSdk::AddClass(AndroidBrige::kSdkHelperClass);
  PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getMainChannel", std::string("gm"));
  PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getAppInfo", std::string(R"({"sdk_type":"t"})"));
  // The report address is built from this answer: sdk_url ends in "/sdk/", and adding "dot" gives
  // the "/sdk/dot" path the handler above serves.
  PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getValue",
                      std::string(R"({"sdk_url":")" + server.url() + R"(/sdk/","app_id":"a","main_channel":"gm"})"));
  nlohmann::json bridge = {{"name", "Bridge"}, {"id", "bridge"},
                           {"components", {{{"type", "PluginsBridge.BridgeControl"}}}}};
  LMainApp* app = Start({{"bridgeControl", {{"$ref", "bridge"}}}}, {bridge});
  ASSERT_TRUE(app->bridgeControl);
  EXPECT_TRUE(GameVars::isUseSdkLogin);
  auto posted = [&] {
    std::lock_guard<std::mutex> l(mu);
    return bodies.size();
  };
  // Runs until a post has arrived and no transfer is active. Each of the at most 400 rounds waits
  // up to 10 ms for work posted to the main thread, so the loop gives up after about 4 seconds of
  // waiting and leaves the failure to the checks below.
  for (int i = 0; i < 400 && (posted() == 0 || engine::WebRequest::ActiveCount() > 0); ++i) {
    engine::MainThreadQueue::WaitForPosts(std::chrono::milliseconds(10));
    engine::Application::RunFrame();
  }
  // A few more frames give a second report the chance to show itself before the count is taken.
  engine::Application::RunFrames(3);
  int startGame = 0;
  {
    std::lock_guard<std::mutex> l(mu);
    // Only bodies with this field count, so other reports do not disturb the result. The "&" on
    // both sides makes the match exact: "data_type=1001" would not be counted.
    for (const auto& b : bodies) startGame += b.find("&data_type=100&") != std::string::npos;
  }
  EXPECT_EQ(startGame, 1);
  // The SDK's values are asked for once, although the reporting step is reached twice.
  EXPECT_EQ(PhoneSdk::CallsOf("getValue").size(), 1u);
  // Transfers are shut down while the server and the list still exist. The resets after it keep
  // the simulated phone from reaching later tests through static state.
  engine::WebRequest::Shutdown();
  PhoneSdk::Reset();
  engine::sdk::Analytics::Reset();
  ThinkDataManager::ResetForTest();
}

// START_GAME is already recorded when the load returns, so an entry with no bridge does not wait
// for one.
TEST_F(LMainAppTest, WithoutABridgeTheWaitIsSkipped) {
  Start();
  EXPECT_EQ(PrintDotManager::ins()->m_dotHistory.count(EnumPrintDotType::START_GAME), 1u);
}

// The stored "old.user" value is what marks the device as returning. The step then leaves no entry
// in the history but still writes its log line.
TEST_F(LMainAppTest, ReturningDeviceLogsTheStepButReportsNothing) {
  engine::PlayerPrefs::SetString("old.user", "1");
  engine::Debug::SetFilterLogType(engine::LogType::Log);
  // Both this switch and the preference are needed, because with the errors-only filter the Log
  // line counted below would never arrive.
  GameVersion::isHotUpdate = true;
  engine::PlayerPrefs::SetInt("IsPreUpdate", 1);  // full logging
  Start();
  EXPECT_TRUE(PrintDotManager::ins()->m_dotHistory.empty());
  EXPECT_EQ(CountLogs(engine::LogType::Log, "corva :: Print Dot : start_game"), 1);
}

// The flag is still false when the load returns and turns true in the first frame. The preparation
// is not finished by then, so the two flags are set independently.
TEST_F(LMainAppTest, WithoutAMaskTheMaskCountsAsFinishedAtFirstStart) {
  LMainApp* app = Start();
  EXPECT_FALSE(app->isMaskFinish);
  engine::Application::RunFrames(1);
  EXPECT_TRUE(app->isMaskFinish);
  EXPECT_FALSE(app->isLoadFinish);
}

// The panel notice needs both the mask and the preparation to be finished, and whichever ends last
// sends it. Here the preparation counts as done before the first frame, so the mask step sends the
// notice.
TEST_F(LMainAppTest, LoadingPanelOpensOnceWhenPreparationEndedFirst) {
  int opened = 0;
  // First in line: the loading mediator finds no screen to open in this empty package.
  AppFacade::instance()->RegisterMediator(std::make_shared<Counter>("counter", &opened));
  LMainApp* app = Start();
  // Set by hand to stand for a preparation that ended early; the real one is still running and
  // ends later in this test.
  app->isLoadFinish = true;
  engine::Application::RunFrames(3);
  EXPECT_EQ(opened, 1);
  // The preparation ending later sends nothing more.
  for (int i = 0; i < 120 && !PrintDotManager::ins()->m_dotHistory.count(EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE_END); ++i)
    engine::Application::RunFrame();
  // Fails if the loop used up its 120 frames, so that the final count is not taken before the
  // preparation really ended.
  EXPECT_TRUE(PrintDotManager::ins()->m_dotHistory.count(EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE_END));
  engine::Application::RunFrames(2);
  EXPECT_EQ(opened, 1);
}

// The mask starts inactive, and the first frame switches it on and lets its 0.2 second tween run.
// With the preparation already marked as done, the end of the tween is the last condition: it
// sends the notice and removes the mask.
TEST_F(LMainAppTest, MaskTweenEndingLastOpensTheLoadingPanelAndDestroysTheMask) {
  nlohmann::json mask = {{"name", "Mask"},
                         {"id", "mask"},
                         {"active", false},
                         {"components",
                          {{{"type", "TweenScale"},
                            {"fields", {{"from", {0, 0, 0}}, {"to", {1, 1, 1}}, {"duration", 0.2}}}}}}};
  int opened = 0;
  AppFacade::instance()->RegisterMediator(std::make_shared<Counter>("counter", &opened));
  LMainApp* app = Start({{"maskObj", {{"$ref", "mask"}}}}, {mask});
  app->isLoadFinish = true;
  // Taken before the frames run, because this reference turns false once the object is destroyed
  // and so shows the mask's end.
  engine::Ref<engine::GameObject> maskRef = app->maskObj;
  ASSERT_TRUE(maskRef);
  engine::Application::RunFrames(1);
  EXPECT_TRUE(maskRef->activeSelf());
  EXPECT_FALSE(app->isMaskFinish);
  EXPECT_EQ(opened, 0);
  engine::Application::RunFrames(30);
  EXPECT_TRUE(app->isMaskFinish);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(maskRef);
}

// The reverse order: the tween ends while the preparation still runs, so the notice is held back
// and the mask stays on screen until the preparation ends.
TEST_F(LMainAppTest, MaskTweenEndingFirstWaitsForThePreparation) {
  nlohmann::json mask = {{"name", "Mask"},
                         {"id", "mask"},
                         {"components", {{{"type", "TweenScale"}, {"fields", {{"duration", 0.1}}}}}}};
  int opened = 0;
  AppFacade::instance()->RegisterMediator(std::make_shared<Counter>("counter", &opened));
  LMainApp* app = Start({{"maskObj", {{"$ref", "mask"}}}}, {mask});
  engine::Ref<engine::GameObject> maskRef = app->maskObj;
  // The ten frames must fall between the end of the 0.1 second tween and the end of the 0.5 second
  // wait, so changing either duration or the frame count can break the checks below.
  engine::Application::RunFrames(10);  // the tween ends; the preparation waits 0.5 s first
  EXPECT_TRUE(app->isMaskFinish);
  EXPECT_FALSE(app->isLoadFinish);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(maskRef);  // kept until the panel opens
  // The loop stops in the frame that sets isLoadFinish, and the notice is counted without another
  // frame, so both must happen in the same frame.
  for (int i = 0; i < 120 && !app->isLoadFinish; ++i) engine::Application::RunFrame();
  EXPECT_TRUE(app->isLoadFinish);
  EXPECT_EQ(opened, 1);  // sent when the preparation ends
  engine::Application::RunFrames(2);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(maskRef);
}

// The reporter is created only when the logic version is set and the platform name is empty. The
// second case fails the platform condition and the third the version condition.
TEST_F(LMainAppTest, ErrorReporterOnlyForBuildsWithoutAChannel) {
  struct Case {
    const char* logicVersion;
    const char* platform;
    bool created;
  } cases[] = {{"20241119202453", "", true}, {"20241119202453", "pelix_mdqr_wq_cn", false}, {"", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    // The first case creates the reporter, so the two that follow can pass only if nothing of it
    // survives this reset.
    engine::Application::Reset();
    engine::Application::SetPersistentDataPath(dataDir.string());
    GameVars::ResetForTest();
    GameVersion::logicVersion = c.logicVersion;
    GameVersion::platform = c.platform;
    Start();
    engine::Application::RunFrames(1);
    EXPECT_EQ(static_cast<bool>(HttpPostDingDingRobot::instance), c.created);
    // The static instance and the object in the scene have to agree; neither may exist without the
    // other.
    EXPECT_EQ(engine::GameObject::Find("HttpPostWebRequest", true) != nullptr, c.created);
  }
}

}  // namespace

// The scene holds a bridge, but the entry's field is left unset, so scripts first read nil, then
// assign the control, and the quit goes through the very reference they stored.
TEST_F(LMainAppTest, ScriptsReadAndReplaceTheBridgeAndQuitThroughIt) {
  nlohmann::json bridge = {{"name", "Bridge"}, {"id", "bridge"},
                           {"components", {{{"type", "PluginsBridge.BridgeControl"}}}}};
  LMainApp* app = Start(nlohmann::json::object(), {bridge});
  ASSERT_NE(app, nullptr);
  // The control's own start runs its initialisation, which makes it the Instance.
  engine::Application::RunFrame();
  engine::lua::State lua;
  LuaBindings::Bind(lua);
  lua.DoString(R"(
    before = LMainApp.Instatce.bridgeControl == nil
    LMainApp.Instatce.bridgeControl = PluginsBridge.BridgeControl.Instance
    after = LMainApp.Instatce.bridgeControl == PluginsBridge.BridgeControl.Instance
    LMainApp.Instatce.bridgeControl:Quit(false)
  )");
  // Reads a global as a boolean and pops it again, leaving the Lua stack as it was. A global that
  // was never set reads as false, so a script that stopped early fails the checks.
  auto flag = [&](const char* name) {
    lua_getglobal(lua.L(), name);
    bool v = lua_toboolean(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return v;
  };
  EXPECT_TRUE(flag("before"));
  EXPECT_TRUE(flag("after"));
  // The assignment made in Lua has to be visible in the C++ field too.
  EXPECT_TRUE(app->bridgeControl);
  EXPECT_TRUE(engine::Application::isQuitting());  // no phone bridge on this host: the engine quits
}
