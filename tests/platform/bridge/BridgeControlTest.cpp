// The bridge chosen per platform, the phone side reached by class and method name, and the
// platform's answers coming back through the inbound path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/NoticeConst.h"
#include "core/startup/ClientLibrary.h"
#include "core/startup/LuaBindings.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Base64.h"
#include "platform/bridge/WebGLBrige.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using engine::RuntimePlatform;
using engine::sdk::JavaValue;
using engine::sdk::PhoneSdk;
using PluginsBridge::AndroidBrige;
using PluginsBridge::BridgeControl;

// Fixture for the bridge tests. Calls going out are read from the list PhoneSdk records, with
// class, method and arguments; answers coming in are sent with PhoneSdk::SendMessage to the object
// named "BridgeControl", the way the phone side reaches it.
class BridgeControlTest : public platformtest::PlatformTest {
 protected:
  // Turns a recorded argument into text so that one comparison fits the different types: the int 3
  // becomes "3", a null object "null". What is none of the four types becomes "void".
  static std::string Text(const JavaValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* o = std::get_if<engine::sdk::JavaObjectPtr>(&v)) return *o ? (*o)->ToString() : "null";
    return "void";
  }
};

TEST_F(BridgeControlTest, AndroidWithoutSdkLoginAnswersTheFixedValuesAndStillCopies) {
  PhoneSdk::SetCurrentActivity(true);
  BridgeControl* control = StartControl(RuntimePlatform::Android, false);
  auto* bridge = dynamic_cast<AndroidBrige*>(control->bridge());
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->javaSdkHelper, nullptr);
  // The clipboard helper does not depend on SDK login, unlike the SDK helper, so copying has to
  // work here.
  ASSERT_NE(bridge->javaClipboardHelper, nullptr);
  EXPECT_EQ(bridge->getMainChannel(), "gm");
  // The fixed answers without the helper: -1 for the app id, empty text for a value, "gm" for the
  // channel.
  EXPECT_EQ(bridge->getAppID(), -1);
  EXPECT_EQ(bridge->getValue("game.json"), "");
  EXPECT_FALSE(bridge->isLogined());
  bridge->copyText("invite-42");
  auto copies = PhoneSdk::CallsOf("copyTextToClipboard");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].className, AndroidBrige::kClipboardHelperClass);
  // The activity goes first and the text second. The size is asserted because the lines below
  // index both.
  ASSERT_EQ(copies[0].args.size(), 2u);
  EXPECT_EQ(Text(copies[0].args[0]), PhoneSdk::currentActivity()->ToString());
  EXPECT_EQ(Text(copies[0].args[1]), "invite-42");
  // Without the SDK helper no SDK method was called at all.
  for (const auto& c : PhoneSdk::calls()) EXPECT_NE(c.className, AndroidBrige::kSdkHelperClass);
}

TEST_F(BridgeControlTest, ABrowserWithoutSdkLoginHasNoBridgeAndFallsBackToTheEngine) {
  BridgeControl* control = StartControl(RuntimePlatform::WebGLPlayer, false);
  EXPECT_EQ(control->bridge(), nullptr);
  EXPECT_EQ(BridgeControl::Instance(), control);
  // With no bridge to pass the text on, the control writes the engine's own copy buffer.
  control->CopyText("room 7");
  EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "room 7");
  EXPECT_FALSE(control->CheckHasPermission("camera"));
  EXPECT_EQ(control->GetSdkVersion(), 0);
  // Without a bridge even a request to quit through the SDK ends in the engine's quit.
  control->Quit(true);
  EXPECT_TRUE(engine::Application::isQuitting());
}

// The browser stand-in names its payment and account calls but logs only the data's length.
TEST_F(BridgeControlTest, TheBrowserStandInLogsTheLengthOfPaymentAndAccountDataNotTheData) {
  PluginsBridge::WebGLBrige bridge;
  const std::string payment = R"({"orderId":"A-991","price":600,"sign":"f00dfeed"})";
  const std::string account = R"({"roleId":"77","token":"tok-secret"})";
  // Drops lines logged earlier, so the comparison below sees just what the two calls write.
  logs.clear();
  bridge.deal(payment);
  bridge.submitExtendData(account);
  std::vector<std::string> texts;
  for (const auto& l : logs) texts.push_back(l.text);
  // The full list is compared, so an extra line carrying the data would fail as well as a changed
  // one.
  EXPECT_EQ(texts, (std::vector<std::string>{"WebGLBrige.deal :: " + std::to_string(payment.size()),
                                             "WebGLBrige.submitExtendData :: " + std::to_string(account.size())}));
  for (const char* secret : {"A-991", "f00dfeed", "tok-secret"})
    EXPECT_FALSE(Logged(engine::LogType::Log, secret)) << secret;
}

TEST_F(BridgeControlTest, QuitThroughTheSdkHelperOrTheActivity) {
  // The argument of Quit picks the path: true goes to "exit" on the SDK helper, false to
  // "killAppProcess" on the activity.
  struct Case {
    bool sdkQuit;
    const char* method;
    const char* className;
  } cases[] = {{true, "exit", AndroidBrige::kSdkHelperClass}, {false, "killAppProcess", PhoneSdk::kActivityClass}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    engine::Application::Reset();
    ResetState();
    PhoneSdk::SetCurrentActivity(true);
    BridgeControl* control = StartControl(RuntimePlatform::Android, true);
    // Drops the calls made during the start, so the single call expected below can only come from
    // Quit.
    PhoneSdk::ClearCalls();
    control->Quit(c.sdkQuit);
    ASSERT_EQ(PhoneSdk::calls().size(), 1u);
    EXPECT_EQ(PhoneSdk::calls()[0].method, c.method);
    EXPECT_EQ(PhoneSdk::calls()[0].className, c.className);
    // The helper's exit for quitting takes no argument, unlike the exit(data) operation.
    EXPECT_TRUE(PhoneSdk::calls()[0].args.empty());
    // The phone side is left to end the process; the engine must not quit on its own as well.
    EXPECT_FALSE(engine::Application::isQuitting());
  }
}

TEST_F(BridgeControlTest, ARefusedPermissionIsAnnouncedUnderTheGrantNameAndLeavesFalse) {
  PhoneSdk::SetCurrentActivity(true);
  BridgeControl* control = StartControl(RuntimePlatform::Android, true);
  std::vector<std::pair<std::string, std::string>> toScripts;
  // Records what is sent to the scripts. The cast throws unless the body is a std::string, so the
  // body's type is part of the check.
  LuaFacade::callback = [&](const std::string& name, const std::any& body, const std::string&) {
    toScripts.emplace_back(name, std::any_cast<std::string>(body));
  };
  // Static because a local struct cannot use the automatic variables of its function. It outlives
  // the test body, hence the clear when the test is repeated in one process.
  static std::vector<std::string> native;
  native.clear();
  struct Record : engine::mvc::ICommand {
    void Execute(const engine::mvc::INotification& n) override { native.push_back(std::any_cast<std::string>(n.Body())); }
  };
  AppFacade::instance()->RegisterCommand(NoticeConst::ANDROID_PERMISSION_APLLY_SUCCESS,
                                         [] { return std::make_unique<Record>(); });
  // Both outcomes are announced under the same name with the permission as the body. A listener
  // cannot tell a refusal from the notice itself and has to look the outcome up.
  ASSERT_TRUE(PhoneSdk::SendMessage("BridgeControl", "OnRequestPermissionsFailed", std::string("android.permission.CAMERA")));
  ASSERT_TRUE(PhoneSdk::SendMessage("BridgeControl", "OnRequestPermissionsSuccess", std::string("android.permission.RECORD_AUDIO")));
  EXPECT_EQ(control->permissionDic.at("android.permission.CAMERA"), false);
  EXPECT_EQ(control->permissionDic.at("android.permission.RECORD_AUDIO"), true);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(toScripts, (std::vector<P>{{"ANDROID_PERMISSION_APLLY_SUCCESS", "android.permission.CAMERA"},
                                       {"ANDROID_PERMISSION_APLLY_SUCCESS", "android.permission.RECORD_AUDIO"}}));
  EXPECT_EQ(native, (std::vector<std::string>{"android.permission.CAMERA", "android.permission.RECORD_AUDIO"}));
  // The outcome is read back from the activity.
  PhoneSdk::SetAnswer(PhoneSdk::kActivityClass, "checkPermission", true);
  // permissionDic still holds false for the camera, yet the answer is true: the check asks the
  // activity and not the dictionary.
  EXPECT_TRUE(control->CheckHasPermission("android.permission.CAMERA"));
  // The facade is shared by the whole process, so the command would otherwise still be registered
  // when later tests announce a permission.
  AppFacade::instance()->RemoveCommand(NoticeConst::ANDROID_PERMISSION_APLLY_SUCCESS);
}

TEST_F(BridgeControlTest, TheConfigurationCacheKeepsTheFirstTableAndRetriesAMiss) {
  BridgeControl* control = StartControl(RuntimePlatform::IPhonePlayer, false);
  PluginsBridge::IBridge* bridge = control->bridge();
  ASSERT_NE(bridge, nullptr);
  // With nothing configured the text is empty and there is no table. This miss must not be
  // remembered, or the configuration set below would never be seen.
  EXPECT_EQ(bridge->getConfig(), "");
  EXPECT_FALSE(bridge->getJsonConfig().has_value());
  // Counted after the miss, so that the comparison below covers just the successful read.
  int errors = Count(engine::LogType::Error);
  bridge->setConfigJson(R"({"sdk_url":"https://127.0.0.1/a/","app_id":7})");
  auto first = bridge->getJsonConfig();
  ASSERT_TRUE(first.has_value());
  // app_id is a number in the JSON; TextOf gives it as text.
  EXPECT_EQ(engine::JsonDecoder::TextOf((*first)["app_id"]), "7");
  EXPECT_EQ(Count(engine::LogType::Error), errors);
  bridge->setConfigJson(R"({"sdk_url":"https://127.0.0.1/b/"})");
  // The first table that could be read is kept: the second text, ending in "b/", no longer changes
  // what getJsonConfig returns.
  EXPECT_EQ((*bridge->getJsonConfig())["sdk_url"], "https://127.0.0.1/a/");
  // Keys are logged, never values.
  EXPECT_TRUE(Logged(engine::LogType::Log, "info : sdk_url"));
  EXPECT_FALSE(AnyLogContains("127.0.0.1/a/"));
}

TEST_F(BridgeControlTest, TheGalleryGetsTrueOnlyForOpenTypeOne) {
  PhoneSdk::SetCurrentActivity(true);
  BridgeControl* control = StartControl(RuntimePlatform::Android, true);
  for (int type : {1, 2, 0}) {
    // The value is set on the control and the bridge picks it up at the call, so it has to be set
    // before openGallery.
    control->fromOpenType = type;
    control->bridge()->openGallery();
  }
  auto calls = PhoneSdk::CallsOf("openGallery");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(Text(calls[0].args.at(0)), "true");
  EXPECT_EQ(Text(calls[1].args.at(0)), "false");
  EXPECT_EQ(Text(calls[2].args.at(0)), "false");
}

TEST_F(BridgeControlTest, ReadingTheBridgeBeforeTheStartInitialisesOnce) {
  engine::Application::SetPlatform(RuntimePlatform::Android);
  // This test creates the control by hand, so it also has to register the helper class itself
  // before the bridge is made.
  PhoneSdk::AddClass(AndroidBrige::kClipboardHelperClass);
  engine::GameObject* go = engine::GameObject::Create("BridgeControl");
  auto* control = go->AddComponent<BridgeControl>();
  // Adding the component alone does not publish the instance; the first read of bridge() does,
  // together with setting isInit.
  EXPECT_EQ(BridgeControl::Instance(), nullptr);
  PluginsBridge::IBridge* bridge = control->bridge();
  ASSERT_NE(bridge, nullptr);
  EXPECT_TRUE(control->isInit);
  EXPECT_EQ(BridgeControl::Instance(), control);
  // Lets the component's regular start run. It must find the work done: the same bridge pointer
  // and a single creation line in the log.
  engine::Application::RunFrames(2);
  EXPECT_EQ(control->bridge(), bridge);
  EXPECT_EQ(CountText(engine::LogType::Log, "Instance AndroidBridge0"), 1);
}

TEST_F(BridgeControlTest, SdkAnswersReachTheScriptsOnceTheyDefineTheCallback) {
  PhoneSdk::SetCurrentActivity(true);
  PhoneSdk::AddClass(AndroidBrige::kSdkHelperClass);
  PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getValue", std::string(R"({"sdk_url":"https://127.0.0.1/s/"})"));
  // Creates the script state without a lumora_sdk table, so the first answer has nowhere to go.
  Lua();
  StartControl(RuntimePlatform::Android, true);
  const std::string answer = R"({"code":201,"token":"tok-secret"})";
  // The message counts as delivered although no script takes it. The answer is logged as an error
  // and not kept for later: the list below ends with two entries, not three.
  ASSERT_TRUE(PhoneSdk::SendMessage("BridgeControl", "callBack", answer));
  EXPECT_TRUE(Logged(engine::LogType::Error, "No luaCallBack function with lumora_sdk.on_sdk_callback"));
  // Runs in the same state as above. The callback is found although it was defined after the
  // start, so it has to be looked up when an answer comes in.
  Lua("lumora_sdk = { got = {} } function lumora_sdk.on_sdk_callback(d) table.insert(lumora_sdk.got, d) end");
  ASSERT_TRUE(PhoneSdk::SendMessage("BridgeControl", "callBack", answer));
  ASSERT_TRUE(PhoneSdk::SendMessage("BridgeControl", "callBack", std::string("second")));
  engine::lua::LuaTable got = Lua().GetTable("lumora_sdk.got");
  EXPECT_EQ(got.Length(), 2);
  // Lua lists start at 1. The answer arrives unchanged, so the shortening applies to the log
  // alone.
  EXPECT_EQ(got.Get<std::string>(1), answer);
  EXPECT_EQ(got.Get<std::string>(2), "second");
  // Login answers and the SDK configuration reach the log as lengths only.
  EXPECT_FALSE(AnyLogContains("tok-secret"));
  EXPECT_FALSE(AnyLogContains("127.0.0.1/s/"));
  EXPECT_TRUE(Logged(engine::LogType::Log, "BridgeControl callBack : <" + std::to_string(answer.size()) + " chars>"));
  EXPECT_TRUE(Logged(engine::LogType::Log, "game.json : <"));
  // Error lines are checked on their own: the line naming the callback must not be written at
  // error level, not even with the length.
  for (const auto& l : logs)
    if (l.type == engine::LogType::Error) {
      EXPECT_EQ(l.text.find("callBack : "), std::string::npos);
    }
}

TEST_F(BridgeControlTest, APickedPhotoIsWrittenAsPngOrJpegAndAnUndecodableOneIsNot) {
  StartControl(RuntimePlatform::IPhonePlayer, false);
  // A 3 by 2 picture with alpha 200 throughout, so that a lost alpha channel or swapped sides can
  // be noticed after decoding.
  engine::Texture2D src(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.SetPixel(x, y, {static_cast<uint8_t>(80 * x), static_cast<uint8_t>(100 * y), 40, 200});
  std::string png = engine::Base64::Encode(src.EncodeToPNG());
  // isAlpha picks both format and file name. The "not picked" case carries a good image, so only
  // its flag can be what prevents the file; the "not an image" case is picked but its four bytes
  // cannot be decoded.
  struct Case {
    const char* name;
    std::string info;
    bool isAlpha;
    const char* file;
    bool written;
  } cases[] = {
      {"alpha as PNG", png, true, "ios_temp.png", true},
      {"opaque as JPEG", png, false, "ios_temp.jpg", true},
      {"not an image", engine::Base64::Encode(std::vector<uint8_t>{1, 2, 3, 4}), false, "ios_temp.jpg", false},
      {"not picked", png, true, "ios_temp.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are removed before each case, or one left by an earlier case would pass as newly
    // written.
    std::filesystem::remove(dir_.file("ios_temp.png"));
    std::filesystem::remove(dir_.file("ios_temp.jpg"));
    // The first field says whether a photo was picked, followed by the data, the alpha flag, the
    // width and the height.
    engine::sdk::PhotoPick pick{std::string(c.name) != "not picked", c.info, c.isAlpha, 3, 2};
    ASSERT_TRUE(PhoneSdk::SendMessage("BridgeControl", "OnIosPhotoPickBack", pick));
    EXPECT_EQ(std::filesystem::exists(dir_.file(c.file)), c.written);
    if (!c.written) continue;
    std::string bytes = dir_.Read(c.file);
    auto decoded = engine::Texture2D::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->height(), 2);
    // Compares the PNG signature with the flag, so it also fails when the opaque picture is stored
    // as a PNG under the .jpg name.
    EXPECT_EQ(bytes.substr(0, 4) == "\x89PNG", c.isAlpha);
    if (c.isAlpha) {
      // Checked for PNG only, as JPEG has no alpha channel.
      EXPECT_EQ(decoded->GetPixel(2, 1).a, 200);
    }
  }
  // The two cases without a file leave different traces: the undecodable data an error, the
  // missing pick an ordinary log line.
  EXPECT_TRUE(Logged(engine::LogType::Error, "LoadImage"));
  EXPECT_TRUE(Logged(engine::LogType::Log, "OnIosPhotoPickBack :: pick :: nul"));
}

TEST_F(BridgeControlTest, TheScriptsReachTheControlAndEveryBridgeOperation) {
  ClientLibrary::Register();
  PhoneSdk::SetCurrentActivity(true);
  PhoneSdk::AddClass(AndroidBrige::kSdkHelperClass);
  PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getMainChannel", std::string("taptap-cn"));
  PhoneSdk::SetAnswer(AndroidBrige::kSdkHelperClass, "getAppID", 12);
  StartControl(RuntimePlatform::Android, true);
  LuaMainState& lua = Lua();
  // The classes have to be bound before the script runs, as its first line already uses
  // PluginsBridge. The control is started earlier, so Instance is set by then.
  LuaBindings::Bind(lua);
  // The script keeps both the bridge and the control in globals, so that the end of the test can
  // use them after the control's object is destroyed.
  lua.DoString(R"(
    local c = PluginsBridge.BridgeControl.Instance
    local b = c.bridge
    R = { main = b:getMainChannel(), app = b:getAppID(""), sub = b:getSubChannel() }
    c.fromOpenType = 1
    b:openGallery()
    b:login("{}")
    b:callOtherFunction(3, "x")
    c:CopyText("abc")
    c:OnRequestPermissionsFailed("p")
    R.refused = c.permissionDic["p"]
    b:setConfigJson('{"a":1}')
    R.a = b:getJsonConfig().a
    KEPT = b
    KEPT_CONTROL = c
  )");
  engine::lua::LuaTable r = lua.GetTable("R");
  EXPECT_EQ(r.Get<std::string>("main"), "taptap-cn");
  EXPECT_EQ(r.Get<int>("app"), 12);
  EXPECT_EQ(r.Get<bool>("refused"), false);
  EXPECT_EQ(r.Get<int>("a"), 1);
  EXPECT_EQ(PhoneSdk::CallsOf("openGallery").size(), 1u);
  // Shows that the script's assignment to fromOpenType reached the native field: any value but 1
  // tried above gives "false".
  EXPECT_EQ(Text(PhoneSdk::CallsOf("openGallery")[0].args.at(0)), "true");
  EXPECT_EQ(PhoneSdk::CallsOf("login").size(), 1u);
  EXPECT_EQ(Text(PhoneSdk::CallsOf("callOtherFunction")[0].args.at(0)), "3");
  // The text is the second argument, after the activity.
  EXPECT_EQ(Text(PhoneSdk::CallsOf("copyTextToClipboard")[0].args.at(1)), "abc");
  // A bridge a script keeps stays usable after the control's object is gone.
  engine::DestroyImmediate(BridgeControl::Instance()->gameObject());
  lua.DoString("R.after = KEPT:getMainChannel()");
  EXPECT_EQ(lua.GetTable("R").Get<std::string>("after"), "taptap-cn");
  // The control itself is gone with its object: a kept reference fails in the script.
  lua.DoString("R.gone = not pcall(function() KEPT_CONTROL:CopyText('x') end) R.none = PluginsBridge.BridgeControl.Instance == nil");
  // pcall returns false when the call inside it raises an error, so "gone" is true exactly when
  // using the kept control has failed.
  EXPECT_TRUE(lua.GetTable("R").Get<bool>("gone"));
  EXPECT_TRUE(lua.GetTable("R").Get<bool>("none"));
}

}  // namespace
