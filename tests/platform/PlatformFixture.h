#pragma once
// The platform tests' fixture: a clean engine on the virtual clock with the log captured, the two
// SDK stand-ins and the device information reset, the platform's class-wide state back to its
// start, a main Lua state on demand, and a loopback server that records every request.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "core/scene/GameScene.h"
#include "core/base/GameVars.h"
#include "core/base/GameVersion.h"
#include "core/base/LuaFacade.h"
#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "engine/http/WebRequest.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SystemInfo.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/PhoneSdk.h"
#include "engine/ui/UICamera.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/HttpPostWebRequest.h"
#include "platform/PrintDotManager.h"
#include "platform/PrintDotZWOG.h"
#include "platform/ThinkDataManager.h"
#include "platform/bridge/AndroidBrige.h"
#include "platform/bridge/BridgeControl.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace platformtest {

inline const std::string kCerts = std::string(CLIENT_SOURCE_DIR) + "/tests/engine/websocket/data/";

// One request as the server saw it.
struct Seen {
  std::string method, path, contentType, body;
  httplib::Params params;
};

// A loopback server whose handlers record each request and answer by a rule of the test.
class RecordingServer {
 public:
  explicit RecordingServer(const testsupport::HttpTls* tls = nullptr)
      : server_(tls ? std::make_unique<testsupport::HttpServer>(std::string(), *tls)
                    : std::make_unique<testsupport::HttpServer>()) {}
  // status 0: no answer (the server keeps the request until the test ends or it times out).
  void Answer(const std::string& path, std::function<int(int n)> statusOf, std::string body = "ok") {
    server_->SetHandler(path, [this, statusOf, body](const httplib::Request& req, httplib::Response& res) {
      int n;
      {
        std::lock_guard<std::mutex> l(mu_);
        seen_.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body, req.params});
        n = static_cast<int>(seen_.size());
      }
      int status = statusOf(n);
      if (status == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        status = 500;
      }
      res.status = status;
      res.set_content(body, "text/plain");
    });
  }
  std::vector<Seen> seen() const {
    std::lock_guard<std::mutex> l(mu_);
    return seen_;
  }
  std::string url(const std::string& path = "") const { return server_->url() + path; }

 private:
  mutable std::mutex mu_;
  std::vector<Seen> seen_;
  // Last, so it goes first: its handler threads have ended before the list they append to goes.
  std::unique_ptr<testsupport::HttpServer> server_;
};

class PlatformTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetState();
    engine::Application::SetPersistentDataPath(dir_.path());
  }
  void TearDown() override {
    engine::WebRequest::Shutdown();
    lua_.reset();
    ResetState();
    EngineTest::TearDown();
  }
  void ResetState() {
    engine::sdk::PhoneSdk::Reset();
    engine::sdk::Analytics::Reset();
    engine::SystemInfo::ResetOverrides();
    engine::DateTime::SetUtcNowForTest(std::nullopt);
    engine::GUIUtility::SetSystemCopyBuffer("");
    engine::UICamera::ignoreAllEvents = false;
    engine::WebRequest::SetCaFile({});
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    GameVars::isUseSdkLogin = false;
    GameVersion::isUseSdkLogin = true;
    GameVersion::isOpenShuShu = true;
    GameVars::localCacheAssetPath = dir_.path();
    GameDataManager::Inst()->playerBaseData.isLoginIn = false;
    PluginsBridge::BridgeControl::instance.reset();
    PluginsBridge::AndroidBrige::luaCallBack = {};
    PrintDotManager::ResetForTest();
    ThinkDataManager::ResetForTest();
    PrintDotZWOG::openLog = false;
    HttpPostDingDingRobot::instance.reset();
    HttpPostDingDingRobot::DingDingRobotURL.clear();
    HttpPostDingDingRobot::DingDingRobotErrorURL.clear();
    HttpPostDingDingRobot::resVersionProvider = nullptr;
    HttpPostDingDingRobot::timeoutSeconds = 10;
    HttpPostWebRequest::timeoutSeconds = 10;
    LuaPort::ResetForTest();
    LuaFacade::callback = nullptr;
    engine::PlayerPrefs::DeleteAll();
  }

  // A main Lua state running `chunk`.
  LuaMainState& Lua(const std::string& chunk = "") {
    if (!lua_) lua_ = std::make_unique<LuaMainState>();
    if (!chunk.empty()) lua_->DoString(chunk);
    return *lua_;
  }

  // A bridge control on an object named "BridgeControl" on the given platform, started.
  PluginsBridge::BridgeControl* StartControl(engine::RuntimePlatform platform, bool sdkLogin) {
    engine::Application::SetPlatform(platform);
    GameVars::isUseSdkLogin = sdkLogin;
    engine::sdk::PhoneSdk::AddClass(PluginsBridge::AndroidBrige::kSdkHelperClass);
    engine::sdk::PhoneSdk::AddClass(PluginsBridge::AndroidBrige::kClipboardHelperClass);
    engine::GameObject* go = engine::GameObject::Create("BridgeControl");
    auto* control = go->AddComponent<PluginsBridge::BridgeControl>();
    engine::Application::RunFrame();
    return control;
  }

  // Runs frames until pred holds (bounded in real time: the servers are real).
  static bool RunFramesUntil(const std::function<bool()>& pred, double seconds = 20) {
    return enginetest::RunFramesUntil(pred, seconds);
  }
  // Runs frames while requests are active, then a few more.
  static void Settle() {
    RunFramesUntil([] { return engine::WebRequest::ActiveCount() == 0; });
    engine::Application::RunFrames(3);
  }

  int CountText(engine::LogType type, const std::string& part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.type == type && l.text.find(part) != std::string::npos) ++n;
    return n;
  }
  bool AnyLogContains(const std::string& part) const {
    for (const auto& l : logs)
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }

  test::TempDir dir_;
  std::unique_ptr<LuaMainState> lua_;
};

}  // namespace platformtest
