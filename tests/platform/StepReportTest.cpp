// Start-up step reports: once per run, to the own report endpoint and as analytics events, with
// the dynamic properties of the player; script tables converted for the analytics SDK.
#include <gtest/gtest.h>

#include "core/startup/ClientLibrary.h"
#include "core/startup/LuaBindings.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using engine::sdk::Analytics;
using engine::sdk::PhoneSdk;
using PluginsBridge::AndroidBrige;
using platformtest::RecordingServer;

// Fixture for the step report tests. PrintDot is called on PrintDotManager, and the result is read
// in two places: the requests a local RecordingServer has seen, and the calls recorded by
// Analytics. The two are checked apart, because a run can have either one without the other.
class StepReportTest : public platformtest::PlatformTest {
 protected:
  // An Android phone with SDK login whose configuration points the reports at the server.
  void PhoneWithSdk(const std::string& mainChannel, const std::string& sdkUrl) {
    // The activity, the helper class and its answers are set before StartControl, so that they are
    // in place by the time the control is running and the bridge is first asked for a value.
    PhoneSdk::SetCurrentActivity(true);
    PhoneSdk::AddClass(AndroidBrige::kSdkHelperClass);
    PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getMainChannel", mainChannel);
    PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getSubChannel", std::string("sub-9"));
    PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getAppInfo",
                        std::string(R"({"sdk_type":"t","platform":"android","system_version":"14","system_model":"m",)"
                                    R"("system_brand":"b","phone_uuid":"u-1","app_name":"n","app_package":"p",)"
                                    R"("app_version":"1.2","sdk_version":3,"ad_tracking_id":"ad","install_time":1700})"));
    // sdkUrl and mainChannel are pasted into the JSON unescaped, so neither may hold a quote or a
    // backslash. The url has to end with a slash: the tests pass "/sdk/" and the server is asked
    // for "/sdk/dot".
    PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getValue",
                        std::string(R"({"sdk_url":")" + sdkUrl + R"(","app_id":"app-5","main_channel":")" + mainChannel + R"("})"));
    StartControl(engine::RuntimePlatform::Android, true);
  }
  std::vector<Analytics::Call> TracksOf(const std::string& name) const { return Analytics::Tracks(name); }
};

TEST_F(StepReportTest, AReturningUserSendsNothing) {
  // This stored key marks the returning user and has to be there before the first step. It holds
  // back both the post and the analytics event, while the log line is still written.
  engine::PlayerPrefs::SetString("old.user", "1");
  RecordingServer server;
  server.Answer("/sdk/dot", [](int) { return 200; });
  PhoneWithSdk("taptap-cn", server.url("/sdk/"));
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_GAME);
  // Gives a post that should not exist the time to reach the server; without it the check for an
  // empty list could pass too early.
  Settle();
  EXPECT_TRUE(Logged(engine::LogType::Log, "corva :: Print Dot : start_game"));
  EXPECT_TRUE(server.seen().empty());
  EXPECT_TRUE(TracksOf("start_game").empty());
}

TEST_F(StepReportTest, EachStepIsSentOnceWithTheFieldsInOrderAndItsPostObjectGoes) {
  // Freezes the clock so that the time field of the body can be compared as a fixed text.
  engine::DateTime::SetUtcNowForTest(1700000123);
  RecordingServer server;
  server.Answer("/sdk/dot", [](int) { return 200; });
  PhoneWithSdk("taptap-cn", server.url("/sdk/"));
  PrintDotManager* m = PrintDotManager::ins();
  // Four calls name two distinct steps, so two posts and two analytics events are expected.
  m->PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_50);
  m->PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_50);
  m->PrintDot(EnumPrintDotType::START_GAME);  // the start-up task
  m->PrintDot(EnumPrintDotType::START_GAME);  // again after the bundle step
  ASSERT_TRUE(RunFramesUntil([&] { return server.seen().size() >= 2; }));
  // The wait above ends at the second request. Settling afterwards lets a wrongly repeated third
  // one show up, and lets the completions run that the helper object and log checks below depend
  // on.
  Settle();
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  // The two posts run at once: the server may see them in either order.
  if (seen[0].body.find("data_type=650&") == std::string::npos) std::swap(seen[0], seen[1]);
  // The whole body is compared because the order of the fields matters: the twelve fields of
  // getAppInfo in their own order, then the app id and the two channels, then the step number and
  // the time. The last four fields have no value yet and are still sent, as empty ones.
  EXPECT_EQ(seen[0].body,
            "sdk_type=t&platform=android&system_version=14&system_model=m&system_brand=b&phone_uuid=u-1&app_name=n"
            "&app_package=p&app_version=1.2&sdk_version=3&ad_tracking_id=ad&install_time=1700&app_id=app-5"
            "&main_channel=taptap-cn&sub_channel=sub-9&data_type=650&time=1700000123&click_type=&user_name="
            "&is_register=&user_id=");
  // START_GAME goes out as number 100, START_UPDATE_ASSETS_50 as 650.
  EXPECT_NE(seen[1].body.find("data_type=100&"), std::string::npos);
  EXPECT_EQ(TracksOf("start_update_assets_50").size(), 1u);
  EXPECT_EQ(TracksOf("start_game").size(), 1u);
  // Each report's helper object is gone after its completion.
  EXPECT_EQ(engine::GameObject::Find("HttpPostWebRequest", true), nullptr);
  // One such line per completed post, so two posts give two lines.
  EXPECT_EQ(CountText(engine::LogType::Log, "isOk : True"), 2);
  // Device data stays out of the log: keys only.
  EXPECT_FALSE(AnyLogContains("u-1"));
  EXPECT_TRUE(Logged(engine::LogType::Log, "appInfo : {sdk_type,platform"));
}

TEST_F(StepReportTest, TheChannelChoosesTheAnalyticsSetUp) {
  // The channel picks the analytics app id, and two channels may share one. For "gm" the switch
  // decides: closed, there is no set-up at all; open, it gets the debug id.
  struct Case {
    const char* channel;
    bool openShuShu;
    bool analytics;
    const char* appId;
    const char* url;
  } cases[] = {
      {"jotn-taptap-cn", false, true, "e2f4a6c8b0d1f3e5a7c9b2d4f6e8a0c1", "https://127.0.0.1/"},
      {"taptap-cn", false, true, "e2f4a6c8b0d1f3e5a7c9b2d4f6e8a0c1", "https://127.0.0.1/"},
      {"kwep-wx-cn", false, true, "3b7e0c5a9f1d4e8b2a6c0f3d7b5e9a1c", "https://127.0.0.1/"},
      {"gm", false, false, "", ""},
      {"gm", true, true, "debug-appid", "https://127.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + (c.openShuShu ? " open" : ""));
    // A step goes out once per run and initCount adds up, so each pass needs a fresh run. Without
    // the reset the second case would find CHECK_UPDATE_ASSETS already sent.
    engine::Application::Reset();
    ResetState();
    GameVersion::isOpenShuShu = c.openShuShu;
    // No server listens for this test. The own report is aimed at a loopback port and its outcome
    // is not looked at.
    PhoneWithSdk(c.channel, "https://127.0.0.1:1/");
    PrintDotManager::ins()->PrintDot(EnumPrintDotType::CHECK_UPDATE_ASSETS);
    EXPECT_EQ(Analytics::initCount(), c.analytics ? 1 : 0);
    EXPECT_EQ(TracksOf("check_update_assets").size(), c.analytics ? 1u : 0u);
    if (!c.analytics) continue;
    // Reached only by the cases that set analytics up; for the others the two counts above are the
    // whole check.
    EXPECT_EQ(Analytics::appId(), c.appId);
    EXPECT_EQ(Analytics::serverUrl(), c.url);
    // The set-up's calls in order, then the step.
    std::vector<std::string> order;
    // Calls are flattened to "call:name", so a call without a name, such as flush, leaves the bare
    // colon. Comparing the full list fixes the order: the device is identified before anything is
    // tracked, and the step comes after the set-up's own flush.
    for (const auto& call : Analytics::calls()) order.push_back(call.call + ":" + call.name);
    EXPECT_EQ(order, (std::vector<std::string>{"init:" + std::string(c.appId), "identify:headless-device",
                                               "enableAutoTrack:app_install", "enableAutoTrack:app_end",
                                               "enableAutoTrack:app_start", "trackFirst:new_device", "flush:",
                                               "track:check_update_assets", "flush:"}));
    // A further call with a channel must not set the SDK up again: the count stays at 1.
    ThinkDataManager::CreateInstrance("taptap-cn");
    EXPECT_EQ(Analytics::initCount(), 1);
    engine::WebRequest::Shutdown();
  }
}

TEST_F(StepReportTest, WithSdkLoginSwitchedOffNoOwnReportButAnalyticsStill) {
  RecordingServer server;
  server.Answer("/sdk/dot", [](int) { return 200; });
  PhoneSdk::SetCurrentActivity(true);
  // The build allows SDK login; the developer switch turns it off.
  GameVersion::isUseSdkLogin = true;
  // The stored 0 wins over the build flag, so GetIsUseSdkLogin answers false. The variable is set
  // to true first to show that it is really changed on the way, which the assertion after the
  // start relies on.
  engine::PlayerPrefs::SetInt("IsUseSDKLogin", 0);
  GameVars::isUseSdkLogin = true;
  StartControl(engine::RuntimePlatform::Android, GameVars::GetIsUseSdkLogin());
  ASSERT_FALSE(GameVars::isUseSdkLogin);
  // Without SDK login the channel is "gm", which gets analytics only with this switch open. It is
  // set after the control has started and still counts, so it is read no earlier than the step
  // itself.
  GameVersion::isOpenShuShu = true;
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_INIT_LUA);
  Settle();
  // The flag belongs to the own report alone: it is off and the server sees nothing, yet the
  // analytics event is tracked.
  EXPECT_FALSE(PrintDotManager::ins()->m_needZWOGDot);
  EXPECT_TRUE(server.seen().empty());
  EXPECT_EQ(TracksOf("start_init_lua").size(), 1u);
}

TEST_F(StepReportTest, ScriptTablesBecomeNestedMapsAndListsAndASelfHoldingTableEnds) {
  // T mixes a list, a map and a number key. S holds itself directly and again inside a list. D is
  // a chain of 40 tables below the root, longer than the converter follows.
  LuaMainState& lua = Lua(R"(
    T = { a = { 1, 2 }, b = { x = 1 }, [1] = "one", f = 2.5 }
    S = { name = "s" } S.self = S S.list = { S }
    D = {} local cur = D for i = 1, 40 do cur.next = {} cur = cur.next end
  )");
  auto t = ThinkDataManager::FixLuaTableToDictionary(lua.GetTable("T"));
  EXPECT_EQ(t["a"], nlohmann::ordered_json::parse("[1,2]"));
  EXPECT_EQ(t["b"], nlohmann::ordered_json::parse(R"({"x":1})"));
  // JSON objects have text keys, so the Lua number key 1 is found under "1". A table with mixed
  // keys becomes an object, while the pure sequence { 1, 2 } becomes an array.
  EXPECT_EQ(t["1"], "one");
  EXPECT_EQ(t["f"], 2.5);
  auto s = ThinkDataManager::FixLuaTableToDictionary(lua.GetTable("S"));
  EXPECT_EQ(s["self"], "<recursive table>");
  // The table is recognised through the list in between as well, so the check has to cover every
  // table being converted at that moment, not just the direct parent.
  EXPECT_EQ(s["list"][0], "<recursive table>");
  EXPECT_EQ(s["name"], "s");
  auto d = ThinkDataManager::FixLuaTableToDictionary(lua.GetTable("D"));
  int depth = 0;
  const nlohmann::ordered_json* at = &d;
  // Follows "next" until the value is no longer an object. The root and 31 tables below it are
  // converted; the 32nd step lands on the marker text, which ends the loop.
  while (at->is_object() && at->contains("next")) {
    at = &(*at)["next"];
    ++depth;
  }
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(*at, "<recursive table>");
}

TEST_F(StepReportTest, DynamicPropertiesCarryTheRoleOnlyOnceLoggedIn) {
  // Events fire before the scripts define the role port: that early miss must not be kept.
  Lua("function LuaPort_GetAccountId() return 123 end");
  StartControl(engine::RuntimePlatform::LinuxPlayer, false);
  ThinkDataManager::CreateInstrance("gm");
  // Sent with neither the role port defined nor the player logged in, so this event has to fall
  // back to the default role fields.
  ThinkDataManager::SendThinkingAnalyticsEvent("before", true);
  Lua("function LuaPort_GetThinkDataDynamicProp() return { user_id = 123, role_name = 'Ann', server_id = 4 } end");
  GameDataManager::Inst()->playerBaseData.isLoginIn = true;
  ThinkDataManager::SendThinkingAnalyticsEvent("after", true);
  auto before = Analytics::Tracks("before").at(0).properties;
  // The account port already answers 123, but before login the event carries 0.
  EXPECT_EQ(before["user_id"], 0);
  EXPECT_EQ(before["role_name"], "");
  EXPECT_EQ(before["open_server_day"], 0);
  EXPECT_EQ(before["main_channel"], "gm");
  EXPECT_EQ(before["sub_channel"], "");
  auto after = Analytics::Tracks("after").at(0).properties;
  EXPECT_EQ(after["user_id"], 123);
  EXPECT_EQ(after["role_name"], "Ann");
  EXPECT_EQ(after["server_id"], 4);
  EXPECT_EQ(after["main_channel"], "gm");
  // After login the script's table takes the place of the defaults and is not merged with them: it
  // has no open_server_day, so the field is gone. The channel is still added to it.
  EXPECT_FALSE(after.contains("open_server_day"));
}

TEST_F(StepReportTest, TheScriptsSendEventsWithTheirTables) {
  ClientLibrary::Register();
  LuaMainState& lua = Lua();
  LuaBindings::Bind(lua);
  // The first event comes before CreateInstrance and gives a warning, not a script error. The
  // second argument may be a flag or a table of properties. The number 5 names no step, so the
  // lookup logs an error and returns 0, and the script runs on.
  lua.DoString(R"(
    ThinkDataManager.SendThinkingAnalyticsEvent("early", true)
    ThinkDataManager.CreateInstrance("jv-wq-cn", "")
    ThinkDataManager.SendThinkingAnalyticsEvent("buy", { item = 5, tags = { "a", "b" } }, false)
    R = { name = ThinkDataManager.GetDotName(650), step = ThinkDataManager.GetDravikDotStep(800),
          bad = ThinkDataManager.GetDravikDotStep(5), id = ThinkDataManager.GetDeviceId(),
          made = ThinkDataManager.isCreate }
  )");
  EXPECT_TRUE(Logged(engine::LogType::Warning, "SendThinkingAnalyticsEvent with not instance!!"));
  // The count is asserted because the lines below index the first entry.
  ASSERT_EQ(Analytics::Tracks("buy").size(), 1u);
  EXPECT_EQ(Analytics::Tracks("buy")[0].properties["item"], 5);
  EXPECT_EQ(Analytics::Tracks("buy")[0].properties["tags"], nlohmann::ordered_json::parse(R"(["a","b"])"));
  EXPECT_EQ(Analytics::appId(), "5d9b3f7a1e4c8b2d6f0a3e7c1b5d9f4e");
  engine::lua::LuaTable r = lua.GetTable("R");
  // 650 is also the number START_UPDATE_ASSETS_50 is posted under, so the name scripts get and the
  // number in the report must stay paired.
  EXPECT_EQ(r.Get<std::string>("name"), "start_update_assets_50");
  EXPECT_EQ(r.Get<int>("step"), 17);
  EXPECT_EQ(r.Get<int>("bad"), 0);
  EXPECT_EQ(r.Get<std::string>("id"), "headless-device");
  EXPECT_TRUE(r.Get<bool>("made"));
  EXPECT_TRUE(Logged(engine::LogType::Error, "没找到dot变量"));
}

}  // namespace
